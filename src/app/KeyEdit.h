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

    std::int32_t Tag = 0;
};
