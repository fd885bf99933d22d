// A setup from anywhere: parseSetup either reads it or refuses it with its own errors,
// and every entry it reads names a binding and a key, and says where it stands.
#include "document/InputError.h"
#include "document/KeyFileError.h"
#include "document/Setup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const tovek::document::SetupEntry& entry :
             tovek::document::parseSetup(text, "setup")) {
            const auto* key = std::get_if<std::string>(&entry.key);
            if (entry.target.empty() || entry.origin.empty() || (key != nullptr && key->empty()))
                std::abort();
        }
    } catch (const tovek::document::InputError&) {
    } catch (const tovek::document::KeyFileError&) {
    }
    return 0;
}
