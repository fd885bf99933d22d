#pragma once

#include <QLineEdit>
#include <cstdint>

// The key field: shows a key's name and holds its key code in Tag. Typing never
// reaches it; the key capture fills both.
class KeyEdit final : public QLineEdit
{
    Q_OBJECT

public:
    explicit KeyEdit(QWidget* parent = nullptr);

    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    std::int32_t Tag = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
