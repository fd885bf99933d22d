// What the real-window tests ask of wine itself, which nothing on the X side tells or
// does reliably:
//
//   wine-helper wait-active XID SECONDS
//     Waits until wine has made the window that the X server knows as XID its active
//     (foreground) window; exits 0 then, 1 when SECONDS pass first. The tests give a
//     window the X focus with xdotool, and wine activates it a moment later, once the
//     owning program has handled the focus event; keys sent before that go nowhere.
//     wine keeps the X window of each top-level window in the property read here.
//
//   wine-helper set-clipboard TEXT
//     Puts TEXT on the clipboard, for a test to paste with Ctrl+V. Under a layout such
//     as German, "\" needs AltGr, and wine drops that modifier from keys that xdotool
//     types quickly on a busy machine ("Z:\tmp" became "Z:ßtmp").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace {

int waitActive(const wchar_t* window, const wchar_t* seconds)
{
    const auto xid = static_cast<ULONG_PTR>(std::wcstoull(window, nullptr, 0));
    const ULONGLONG deadline = GetTickCount64() + std::wcstoull(seconds, nullptr, 10) * 1000;
    for (;;) {
        const HWND active = GetForegroundWindow();
        if (active &&
            reinterpret_cast<ULONG_PTR>(GetPropA(active, "__wine_x11_whole_window")) == xid)
            return 0;
        if (GetTickCount64() > deadline) {
            std::fwprintf(stderr, L"window %ls is not the active one after %ls s\n", window,
                          seconds);
            return 1;
        }
        Sleep(10);
    }
}

int setClipboard(const wchar_t* text)
{
    const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return 1;
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return 1;
    }
    EmptyClipboard();
    const bool done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    if (!done) {
        GlobalFree(memory);
        std::fputws(L"the clipboard did not take the text\n", stderr);
    }
    return done ? 0 : 1;
}

} // namespace

// wmain: the arguments as the wide strings Windows keeps (the build links with -municode).
int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && std::wcscmp(argv[1], L"wait-active") == 0)
        return waitActive(argv[2], argv[3]);
    if (argc == 3 && std::wcscmp(argv[1], L"set-clipboard") == 0)
        return setClipboard(argv[2]);
    std::fputws(L"usage: wine-helper wait-active XID SECONDS | set-clipboard TEXT\n", stderr);
    return 2;
}
