// Walks the wizard on the demo medium as a person would, once per walk named on the command line
// (the table in wmain): installs, repairs and uninstalls of the demo's products. On every page it
// takes a screenshot, then does what a person does there: the large link on the welcome page,
// the action's button, the accepting choice on the licence page, ticks on the component tree, a
// folder typed into the path grid, the action button of the progress page, the connection
// settings on the result page, Finish at the end. Screenshots are numbered on from those already
// in the folder, so that the demo may run several walks with the machine changed in between.
// Usage: demowalk SETUP_EXE SCREENSHOT_FOLDER WALK...
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct TControlInfo {
    HWND Handle;
    std::wstring ClassName, Text;
};

std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = L"";
    GetClassNameW(window, name, 128);
    return name;
}

BOOL CALLBACK CollectVisible(HWND child, LPARAM data) {
    if (IsWindowVisible(child))
        reinterpret_cast<std::vector<TControlInfo>*>(data)->push_back({child, ClassOf(child), TextOf(child)});
    return TRUE;
}

// The controls of a window that the user can see.
std::vector<TControlInfo> VisibleControls(HWND window) {
    std::vector<TControlInfo> controls;
    EnumChildWindows(window, CollectVisible, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

BOOL CALLBACK FindExitButton(HWND child, LPARAM found) {
    if (TextOf(child) != L"В&ихід") return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// The wizard's main window is the one with the footer's Exit button (the initialisation
// window is a form of the same class).
bool IsWizardWindow(HWND window) {
    bool found = false;
    EnumChildWindows(window, FindExitButton, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct TSearch {
    DWORD ProcessId;
    const wchar_t* ClassName;
    const wchar_t* Caption;
    HWND Except;  // a window of the same caption that is not the one looked for
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->ProcessId || !IsWindowVisible(window) || window == search->Except) return TRUE;
    if (search->ClassName && ClassOf(window) != search->ClassName) return TRUE;
    if (search->Caption && TextOf(window) != search->Caption) return TRUE;
    if (search->ClassName && !IsWizardWindow(window)) return TRUE;
    search->Found = window;
    return FALSE;
}

HWND WaitForWindow(DWORD processId, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs,
                   HWND except = nullptr) {
    TSearch search{processId, className, caption, except, nullptr};
    for (DWORD waited = 0;; waited += 50) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.Found || waited >= timeoutMs) return search.Found;
        Sleep(50);
    }
}

// Presses and releases the left mouse button at a point of the screen.
void ClickPoint(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Clicks the middle of a control with the mouse, as a person does.
void ClickAt(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    ClickPoint({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    Sleep(700);  // let the wizard handle the click and repaint
}

// Presses and releases a key, as on the keyboard.
void PressKey(WORD key) {
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    Sleep(300);
}

// Saves the window as it is on the screen as a 24-bit BMP.
void SaveScreenshot(HWND window, const std::wstring& path) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores its rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const DWORD rowSize = ((width * 3 + 3) / 4) * 4, imageSize = rowSize * height;
    BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize),
                            0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, &header, sizeof(header), &written, nullptr);
    WriteFile(file, &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr);
    WriteFile(file, bits, imageSize, &written, nullptr);
    CloseHandle(file);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The first visible control whose text starts with textStart.
HWND FindControl(HWND window, const std::wstring& textStart) {
    for (const TControlInfo& control : VisibleControls(window))
        if (control.Text.rfind(textStart, 0) == 0) return control.Handle;
    return nullptr;
}


// The first visible control of a window class.
HWND FindControlOfClass(HWND window, const std::wstring& className) {
    for (const TControlInfo& control : VisibleControls(window))
        if (control.ClassName == className) return control.Handle;
    return nullptr;
}

// Memory in the process of a window, for the messages of the common controls that carry
// pointers (the walker and the wizard are both 32-bit, so the structures match).
class TRemoteMemory {
public:
    TRemoteMemory(HWND window, SIZE_T size) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        FProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
        FAddress = FProcess ? VirtualAllocEx(FProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE) : nullptr;
    }
    ~TRemoteMemory() {
        if (FAddress) VirtualFreeEx(FProcess, FAddress, 0, MEM_RELEASE);
        if (FProcess) CloseHandle(FProcess);
    }
    TRemoteMemory(const TRemoteMemory&) = delete;
    TRemoteMemory& operator=(const TRemoteMemory&) = delete;

    LPARAM Address(SIZE_T offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(FAddress) + offset); }
    void Write(const void* data, SIZE_T size, SIZE_T offset = 0) const {
        WriteProcessMemory(FProcess, static_cast<char*>(FAddress) + offset, data, size, nullptr);
    }
    void Read(void* data, SIZE_T size, SIZE_T offset = 0) const {
        ReadProcessMemory(FProcess, static_cast<char*>(FAddress) + offset, data, size, nullptr);
    }

private:
    HANDLE FProcess = nullptr;
    void* FAddress = nullptr;
};

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
    constexpr int length = 256;
    const TRemoteMemory memory(tree, sizeof(TVITEMW) + length * sizeof(wchar_t));
    TVITEMW request{};
    request.mask = TVIF_TEXT;
    request.hItem = item;
    request.pszText = reinterpret_cast<wchar_t*>(memory.Address(sizeof(TVITEMW)));
    request.cchTextMax = length;
    memory.Write(&request, sizeof(request));
    SendMessageW(tree, TVM_GETITEMW, 0, memory.Address());
    wchar_t text[length] = L"";
    memory.Read(text, sizeof(text), sizeof(TVITEMW));
    text[length - 1] = L'\0';
    return text;
}

// The tree's item whose caption starts with the text, searched depth first; none if absent.
HTREEITEM FindTreeItem(HWND tree, HTREEITEM item, const std::wstring& captionStart) {
    for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                                       reinterpret_cast<LPARAM>(item)))) {
        if (TreeItemText(tree, item).rfind(captionStart, 0) == 0) return item;
        const auto child = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (HTREEITEM found = FindTreeItem(tree, child, captionStart)) return found;
    }
    return nullptr;
}

// Clicks a product's caption on the component tree, which shows its details; none if the tree
// does not offer it.
HTREEITEM SelectProduct(HWND tree, const std::wstring& captionStart) {
    const auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM item = FindTreeItem(tree, root, captionStart);
    if (!item) {
        std::printf("    %s is not offered\n", Utf8(captionStart).c_str());
        return nullptr;
    }
    const TRemoteMemory memory(tree, sizeof(RECT));
    memory.Write(&item, sizeof(item));  // the message takes the item in the rectangle's place
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, memory.Address());
    RECT rect{};
    memory.Read(&rect, sizeof(rect));
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree, &centre);
    ClickPoint(centre);
    Sleep(300);
    return item;
}

// Selects a product on the component tree and ticks it with Space, as a person does.
void TickProduct(HWND tree, const std::wstring& captionStart) {
    if (HTREEITEM item = SelectProduct(tree, captionStart)) {
        PressKey(VK_SPACE);
        std::printf("    ticked %s\n", Utf8(TreeItemText(tree, item)).c_str());
    }
}

// What one walk does: the action's button, the products it ticks, and the folders it types.
struct TScenario {
    const wchar_t* Name;  // as named on the command line
    const char* Title;
    const wchar_t* ActionButton;  // on the action page
    const wchar_t* RunButton;     // on the progress page; none: the walk looks at the components and leaves
    std::vector<std::wstring> Products;
    std::vector<std::pair<int, std::wstring>> Folders;  // row of the path grid, folder typed there
    bool SetsConnection = false;  // on the result page: the connection settings, tested and saved
};

// Types a folder into the path cell of a row of the install-path grid and presses Enter: a click
// selects the cell, the first letter opens its editor with that letter, the others go on there.
void TypeFolder(HWND grid, int row, const std::wstring& folder) {
    constexpr int rowHeight = 24, pathColumnLeft = 16 + 161;  // the page's geometry at 96 DPI
    POINT point{pathColumnLeft + 100, rowHeight * (row + 1) + rowHeight / 2};
    ClientToScreen(grid, &point);
    ClickPoint(point);
    Sleep(300);
    SendMessageW(grid, WM_CHAR, folder[0], 1);
    HWND editor = FindWindowExW(grid, nullptr, L"Edit", nullptr);
    for (std::size_t i = 1; i < folder.size() && editor; ++i) SendMessageW(editor, WM_CHAR, folder[i], 1);
    PressKey(VK_RETURN);
    std::printf("    typed %s into row %d\n", Utf8(folder).c_str(), row + 1);
}

// The visible button captioned exactly so (a page's header may carry the same word).
HWND FindButton(HWND window, const std::wstring& caption) {
    for (const TControlInfo& control : VisibleControls(window))
        if (lstrcmpiW(control.ClassName.c_str(), L"Button") == 0 && control.Text == caption) return control.Handle;
    return nullptr;
}

bool IsShown(HWND wizard, const wchar_t* caption) {
    HWND button = FindButton(wizard, caption);
    return button && IsWindowEnabled(button);
}

// The title and the footer's buttons: pages of one action share a header, not their buttons.
std::wstring PageIdentity(HWND wizard) {
    std::wstring identity = TextOf(wizard);
    for (const TControlInfo& control : VisibleControls(wizard))
        if (lstrcmpiW(control.ClassName.c_str(), L"Button") == 0) identity += L"|" + control.Text;
    return identity;
}

// Waits until the wizard shows a different title or other footer buttons; false on a timeout.
bool WaitForChange(HWND wizard, const std::wstring& title, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 200) {
        if (!IsWindow(wizard) || TextOf(wizard) != title || IsShown(wizard, L"&Готово")) return true;
        Sleep(200);
    }
    return false;
}

// Saves a screenshot of the window as the next numbered page and says what it shows.
void Shot(HWND window, const std::wstring& folder, int& shot, const std::string& what) {
    wchar_t name[32];
    wsprintfW(name, L"\\page-%02d.bmp", ++shot);
    SaveScreenshot(window, folder + name);
    std::printf("  page-%02d: %s\n", shot, what.c_str());
}

// Types text into an edit field as a person does: a click into it, the old text selected, the
// new one typed over it.
void TypeInto(HWND edit, const std::wstring& text) {
    ClickAt(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t letter : text) SendMessageW(edit, WM_CHAR, letter, 1);
}

// The visible edit fields of a window, top to bottom.
std::vector<HWND> EditFields(HWND window) {
    std::vector<std::pair<LONG, HWND>> fields;
    for (const TControlInfo& control : VisibleControls(window)) {
        if (lstrcmpiW(control.ClassName.c_str(), L"Edit") != 0) continue;
        RECT rect;
        GetWindowRect(control.Handle, &rect);
        fields.emplace_back(rect.top, control.Handle);
    }
    std::sort(fields.begin(), fields.end());
    std::vector<HWND> handles;
    for (const auto& field : fields) handles.push_back(field.second);
    return handles;
}

// On the result page: the link to the applications' connection settings, the server typed in,
// tested and saved, each answer read and closed.
bool SetConnection(HWND wizard, DWORD processId, const std::wstring& folder, int& shot) {
    constexpr wchar_t caption[] = L"Налаштування з'єднання";
    HWND link = FindControl(wizard, L"налаштувати з'єднання");
    if (!link) return false;
    ClickAt(link);
    HWND dialog = WaitForWindow(processId, nullptr, caption, 10000);
    const std::vector<HWND> fields = dialog ? EditFields(dialog) : std::vector<HWND>{};
    if (fields.size() < 3) return false;
    TypeInto(fields[0], L"DBHOST");
    TypeInto(fields[1], L"1521");
    TypeInto(fields[2], L"NORVIK");
    Shot(dialog, folder, shot, "the connection settings typed");
    for (const wchar_t* button : {L"&Перевiрити з'єднання", L"&Зберегти"}) {
        ClickAt(FindButton(dialog, button));
        HWND answer = WaitForWindow(processId, nullptr, caption, 30000, dialog);
        if (!answer) return false;
        Shot(answer, folder, shot, "the answer to " + Utf8(button));
        ClickAt(FindButton(answer, L"О&К"));
    }
    for (DWORD waited = 0; waited < 5000 && IsWindowVisible(dialog); waited += 100) Sleep(100);
    return !IsWindowVisible(dialog);
}

// Waits for the run on the progress page to end, as WaitForChange; a notice the program shows
// meanwhile (a removal left to the next start, say) is read and closed with OK, as a person does.
bool WaitForRun(HWND wizard, const std::wstring& title, DWORD processId, const std::wstring& folder, int& shot) {
    for (DWORD waited = 0; waited < 600000; waited += 200) {
        if (!IsWindow(wizard) || TextOf(wizard) != title || IsShown(wizard, L"&Готово")) return true;
        if (HWND notice = WaitForWindow(processId, nullptr, L"Інформація", 0)) {
            Shot(notice, folder, shot, "a notice during the run");
            ClickAt(FindButton(notice, L"О&К"));
        }
        Sleep(200);
    }
    return false;
}

// One walk from the first page to the wizard's end; screenshots are numbered on from `shot`.
bool Walk(const std::wstring& program, const std::wstring& folder, const TScenario& scenario, int& shot) {
    std::printf("%s\n", scenario.Title);
    std::wstring commandLine = L"\"" + program + L"\"";
    const std::wstring medium = program.substr(0, program.find_last_of(L'\\'));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, medium.c_str(),
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start setup.exe\n");
        return false;
    }
    HWND wizard = WaitForWindow(process.dwProcessId, L"NorvikForm", nullptr, 60000);
    if (!wizard) {
        std::fprintf(stderr, "the wizard did not open\n");
        TerminateProcess(process.hProcess, 1);
        return false;
    }
    Sleep(1000);
    bool finished = false;
    std::wstring previousPage;
    for (int step = 0; step < 20 && !finished && IsWindow(wizard); ++step) {
        const std::wstring title = TextOf(wizard);
        // A page that would not let the walk go on: a person would stop and read it.
        const std::wstring page = PageIdentity(wizard);
        if (page == previousPage) break;
        previousPage = page;
        Shot(wizard, folder, shot, Utf8(title));
        if (HWND link = FindControl(wizard, L"Продукти НОРВІК")) {
            ClickAt(link);
        } else if (IsShown(wizard, scenario.ActionButton)) {
            ClickAt(FindButton(wizard, scenario.ActionButton));
        } else if (IsShown(wizard, L"&Готово")) {
            if (scenario.SetsConnection && !SetConnection(wizard, process.dwProcessId, folder, shot)) {
                std::fprintf(stderr, "  the connection settings could not be saved\n");
                break;
            }
            ClickAt(FindButton(wizard, L"&Готово"));
            finished = true;
        } else if (scenario.RunButton && IsShown(wizard, scenario.RunButton)) {
            ClickAt(FindButton(wizard, scenario.RunButton));
            Shot(wizard, folder, shot, "running");
            if (!WaitForRun(wizard, title, process.dwProcessId, folder, shot)) break;
            continue;
        } else {
            // A person reads the licence and accepts it, ticks the products, types the folders.
            if (HWND accept = FindControl(wizard, L"Я ознайомився"))
                if (SendMessageW(accept, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickAt(accept);
            HWND tree = FindControlOfClass(wizard, WC_TREEVIEWW);
            if (tree && FindControl(wizard, L"Продукти:")) {
                if (!scenario.RunButton) {
                    // Only looking: the product's details, then the wizard is left.
                    for (const std::wstring& product : scenario.Products) SelectProduct(tree, product);
                    Shot(wizard, folder, shot, "the details of the product");
                    ClickAt(FindButton(wizard, L"В&ихід"));
                    if (HWND question = WaitForWindow(process.dwProcessId, nullptr, L"Підтвердження", 10000))
                        ClickAt(FindControl(question, L"Т&ак"));
                    finished = true;
                    break;
                }
                for (const std::wstring& product : scenario.Products) TickProduct(tree, product);
            }
            if (HWND grid = FindControlOfClass(wizard, L"NorvikStringGrid"); grid && !scenario.Folders.empty()) {
                for (const auto& [row, typed] : scenario.Folders) TypeFolder(grid, row, typed);
                Shot(wizard, folder, shot, "the folders typed");
            }
            if (!IsShown(wizard, L"&Далі")) break;
            ClickAt(FindButton(wizard, L"&Далі"));
        }
        WaitForChange(wizard, title, 30000);
        Sleep(500);
    }
    if (!finished) {
        std::fprintf(stderr, "  the walk stopped before the end\n");
        PostMessageW(wizard, WM_CLOSE, 0, 0);
        if (HWND question = WaitForWindow(process.dwProcessId, nullptr, L"Підтвердження", 10000))
            if (HWND yes = FindControl(question, L"Т&ак")) ClickAt(yes);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf(ended ? "  the wizard closed\n" : "  the wizard did not close\n");
    return finished && ended;
}

}  // namespace

// The screenshots a folder holds already.
int CountShots(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\page-*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do ++count;
    while (FindNextFileW(search, &entry));
    FindClose(search);
    return count;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: demowalk SETUP_EXE SCREENSHOT_FOLDER WALK...\n");
        return 2;
    }
    const std::wstring dispatcher = L"АРМ «Диспетчер»", operatorApp = L"АРМ «Оператор»", video = L"Відеомодуль",
                       client = L"Oracle Instant Client", scheme = L"Схема NORVIK_MAIN",
                       foreignScheme = L"Схема NORVIK_ARCH", server = L"Oracle Database 10g";
    const TScenario scenarios[] = {
        {L"server", "An install of the Oracle server:", L"Встановлення", L"&Встановити", {server}, {}},
        {L"server-uninstall", "An uninstall of the Oracle server:", L"Видалення", L"&Видалити", {server}, {}},
        {L"install", "An install of two applications, the video component and the Oracle client:", L"Встановлення",
         L"&Встановити", {dispatcher, operatorApp, video, client}, {{1, L"C:\\НОРВІК Програми"}}, true},
        {L"scheme", "An install of a database scheme onto the server:", L"Встановлення", L"&Встановити", {scheme}, {}},
        {L"scheme-warning", "A scheme whose owner the server has already, seen from a second install:",
         L"Встановлення", nullptr, {foreignScheme}, {}},
        {L"scheme-uninstall", "An uninstall of the scheme:", L"Видалення", L"&Видалити", {scheme}, {}},
        {L"repair", "A repair of the two applications:", L"Відновлення", L"&Вiдновити", {dispatcher, operatorApp}, {}},
        {L"uninstall", "An uninstall of the applications, the video component and the client:", L"Видалення",
         L"&Видалити", {dispatcher, operatorApp, video, client}, {}},
    };
    int shot = CountShots(argv[2]);
    bool walked = true;
    for (int i = 3; i < argc; ++i) {
        const auto scenario = std::find_if(std::begin(scenarios), std::end(scenarios),
                                           [&](const TScenario& known) { return lstrcmpW(known.Name, argv[i]) == 0; });
        if (scenario == std::end(scenarios)) {
            std::fprintf(stderr, "unknown walk %s\n", Utf8(argv[i]).c_str());
            return 2;
        }
        walked = Walk(argv[1], argv[2], *scenario, shot) && walked;
    }
    return walked ? 0 : 1;
}
