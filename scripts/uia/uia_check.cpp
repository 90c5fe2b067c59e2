// Reads the race card's window as a Windows screen reader does, through UI
// Automation from another process, prints every element of it and checks
// what a blind player would trip over:
//   - an element with no name;
//   - a name with stray spaces (leading, trailing or doubled);
//   - a control of a misleading type: a runner slot that is not a button, an
//     entry field that is not an edit, the bet type that is not a combo box;
//   - an empty runner slot that is announced at all.
// It can also press a button, as a screen reader's user does.
//
//   RACECARD_CAPTION=CARD_CAPTION uia_check.exe read STAGE RUNNERS [SHOWN_RUNNER]
//   RACECARD_CAPTION=CARD_CAPTION uia_check.exe press CAPTION
//
// Both find the card's window by its caption, which RACECARD_CAPTION must
// give (the script takes it from the window's facts); they wait up to a
// minute for it.
//
// read: STAGE only labels the output. At least RUNNERS runner buttons must
// be there; with SHOWN_RUNNER (a runner's caption, as "3. Mañana") the
// details box must also be named after that runner, and the heading above
// it may read that caption as text. Exits 0 when every check passed, 1 when
// one failed, 2 when the window or its tree could not be read.
//
// press: invokes the button named CAPTION. Exits 0 when it was pressed, 3
// when UI Automation answers that Invoke is not implemented, 2 when the
// window or the button was not found or the press failed.
//
// Any other arguments, or no RACECARD_CAPTION, print the usage and exit 2.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <ole2.h>
#include <uiautomation.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kCaptionVariable[] = L"RACECARD_CAPTION";
constexpr DWORD kWindowWaitMs = 60000;

// The objectNames the checks rely on, as Qt puts them at the end of each
// element's automation id ("DazaRovu.BetAmount"). Wine 10 gives no
// automation ids across processes, so the checks also go by what a screen
// reader says: the names below must each be announced as their kind of
// control, and anything named as a runner ("3. Mañana") must be a button.
constexpr const wchar_t *kEditFields[] = {L"BetAmount", L"HorseToBack", L"HostName"};
constexpr wchar_t kBetTypeField[] = L"BetType";
constexpr wchar_t kRunnerSlotPrefix[] = L"Runner(";
constexpr wchar_t kRunnerDetails[] = L"FormDisp";
constexpr wchar_t kShownRunnerHeading[] = L"ThisHorse";
struct NamedControl {
    const wchar_t *name;
    int controlType;
    const char *fault;
};
const NamedControl kNamedControls[] = {
    {L"Amount", UIA_EditControlTypeId, "no edit named Amount"},
    {L"Runner", UIA_EditControlTypeId, "no edit named Runner"},
    {L"Name of Bookie", UIA_EditControlTypeId, "no edit named Name of Bookie"},
    {L"Bet Type", UIA_ComboBoxControlTypeId, "no combo box named Bet Type"},
    {L"Follow the listing", UIA_CheckBoxControlTypeId, "no check box named Follow the listing"},
};
constexpr wchar_t kDetailsOf[] = L"Details of ";

struct Element {
    std::wstring name;
    std::wstring automationId;
    int controlType = 0;
};

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const char *text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    return out;
}

std::wstring takeString(BSTR text)
{
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

const char *typeName(int type)
{
    static const std::map<int, const char *> names{
        {UIA_ButtonControlTypeId, "button"},       {UIA_CheckBoxControlTypeId, "check box"},
        {UIA_ComboBoxControlTypeId, "combo box"},  {UIA_EditControlTypeId, "edit"},
        {UIA_ListItemControlTypeId, "list item"},  {UIA_ListControlTypeId, "list"},
        {UIA_ScrollBarControlTypeId, "scroll bar"}, {UIA_TextControlTypeId, "text"},
        {UIA_WindowControlTypeId, "window"},       {UIA_PaneControlTypeId, "pane"},
        {UIA_GroupControlTypeId, "group"},         {UIA_ImageControlTypeId, "image"},
        {UIA_DocumentControlTypeId, "document"},   {UIA_TitleBarControlTypeId, "title bar"},
        {UIA_MenuBarControlTypeId, "menu bar"},    {UIA_CustomControlTypeId, "custom"},
    };
    const auto found = names.find(type);
    return found == names.end() ? "other" : found->second;
}

// The objectName at the end of an automation id.
std::wstring objectName(const std::wstring &automationId)
{
    const std::size_t dot = automationId.rfind(L'.');
    return dot == std::wstring::npos ? automationId : automationId.substr(dot + 1);
}

// The runner number of a slot's objectName, 0 for the header slot above
// them, -1 for anything that is not a slot.
int runnerSlot(const std::wstring &name)
{
    const std::wstring prefix = kRunnerSlotPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.back() != L')')
        return -1;
    return _wtoi(name.substr(prefix.size()).c_str());
}

bool hasStraySpaces(const std::wstring &name)
{
    return !name.empty()
        && (std::iswspace(name.front()) || std::iswspace(name.back()) || name.find(L"  ") != std::wstring::npos);
}

// A filled runner slot's name is its caption: the runner's number, a full
// stop and a space, then the runner's name.
bool isRunnerCaption(const std::wstring &name)
{
    std::size_t digits = 0;
    while (digits < name.size() && std::iswdigit(name[digits]))
        ++digits;
    return digits > 0 && name.compare(digits, 2, L". ") == 0 && name.size() > digits + 2;
}

// Hands every element of the window's UI Automation tree, the whole
// subtree as a screen reader walks it, to visit until visit answers true.
// False when the tree could not be read.
template <typename Visit>
bool walkTree(HWND window, Visit visit)
{
    IUIAutomation *automation = nullptr;
    if (const HRESULT hr = CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                            __uuidof(IUIAutomation), reinterpret_cast<void **>(&automation));
        FAILED(hr)) {
        std::printf("UI Automation is not available: CoCreateInstance answered %08lx\n", static_cast<unsigned long>(hr));
        return false;
    }
    IUIAutomationElement *root = nullptr;
    IUIAutomationCondition *everything = nullptr;
    IUIAutomationElementArray *found = nullptr;
    const bool read = SUCCEEDED(automation->ElementFromHandle(window, &root)) && root
        && SUCCEEDED(automation->CreateTrueCondition(&everything))
        && SUCCEEDED(root->FindAll(TreeScope_Subtree, everything, &found)) && found;
    int count = 0;
    if (read)
        found->get_Length(&count);
    for (int i = 0; i < count; ++i) {
        IUIAutomationElement *item = nullptr;
        if (FAILED(found->GetElement(i, &item)) || !item)
            continue;
        const bool done = visit(item);
        item->Release();
        if (done)
            break;
    }
    if (found)
        found->Release();
    if (everything)
        everything->Release();
    if (root)
        root->Release();
    automation->Release();
    if (!read)
        std::puts("the card's window gave no UI Automation tree");
    return read;
}

bool readTree(HWND window, std::vector<Element> &elements)
{
    return walkTree(window, [&](IUIAutomationElement *item) {
        Element element;
        BSTR text = nullptr;
        if (SUCCEEDED(item->get_CurrentName(&text)))
            element.name = takeString(text);
        text = nullptr;
        if (SUCCEEDED(item->get_CurrentAutomationId(&text)))
            element.automationId = takeString(text);
        CONTROLTYPEID type = 0;
        if (SUCCEEDED(item->get_CurrentControlType(&type)))
            element.controlType = type;
        elements.push_back(element);
        return false;
    });
}

// 0 pressed, 3 the Invoke pattern is not implemented, 2 anything else.
int invoke(IUIAutomationElement *button, const std::wstring &caption)
{
    IUIAutomationInvokePattern *pattern = nullptr;
    const HRESULT got = button->GetCurrentPatternAs(UIA_InvokePatternId, __uuidof(IUIAutomationInvokePattern),
                                                    reinterpret_cast<void **>(&pattern));
    int result = 2;
    if (got == E_NOTIMPL)
        result = 3;
    else if (SUCCEEDED(got) && pattern)
        result = SUCCEEDED(pattern->Invoke()) ? 0 : 2;
    else
        std::printf("the button \"%s\" gave no Invoke pattern: %08lx\n", utf8(caption).c_str(),
                    static_cast<unsigned long>(got));
    if (pattern)
        pattern->Release();
    return result;
}

// As invoke() answers. The button is looked for by walking the whole tree:
// Wine finds nothing through a name condition across processes.
int pressButton(HWND window, const std::wstring &caption)
{
    int result = -1;
    const bool read = walkTree(window, [&](IUIAutomationElement *item) {
        BSTR text = nullptr;
        CONTROLTYPEID type = 0;
        if (FAILED(item->get_CurrentName(&text)) || takeString(text) != caption
            || FAILED(item->get_CurrentControlType(&type)) || type != UIA_ButtonControlTypeId)
            return false;
        result = invoke(item, caption);
        return true;
    });
    if (!read)
        return 2;
    if (result < 0) {
        std::printf("no button named \"%s\"\n", utf8(caption).c_str());
        return 2;
    }
    return result;
}

// The card's window caption as RACECARD_CAPTION gives it; empty when unset.
std::wstring cardCaption()
{
    const DWORD size = GetEnvironmentVariableW(kCaptionVariable, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring caption(size, L'\0');
    caption.resize(GetEnvironmentVariableW(kCaptionVariable, caption.data(), size));
    return caption;
}

HWND cardWindow(const std::wstring &caption)
{
    HWND window = nullptr;
    for (DWORD waited = 0; !(window = FindWindowW(nullptr, caption.c_str())) && waited < kWindowWaitMs;
         waited += 200)
        Sleep(200);
    if (!window)
        std::puts("no window of the race card");
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::wstring caption = cardCaption();
    if (mode == "press" && argc == 3 && !caption.empty()) {
        const HWND window = cardWindow(caption);
        if (!window)
            return 2;
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const int pressed = pressButton(window, wide(argv[2]));
        CoUninitialize();
        return pressed;
    }
    if (mode != "read" || argc < 4 || argc > 5 || caption.empty()) {
        std::puts("usage: RACECARD_CAPTION=CARD_CAPTION uia_check.exe read STAGE RUNNERS [SHOWN_RUNNER] | press CAPTION");
        return 2;
    }
    const std::string stage = argv[2];
    const int leastRunners = std::atoi(argv[3]);
    const std::wstring shownRunner = argc == 5 ? wide(argv[4]) : std::wstring();

    const HWND window = cardWindow(caption);
    if (!window)
        return 2;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<Element> elements;
    const bool read = readTree(window, elements);
    CoUninitialize();
    if (!read)
        return 2;

    std::vector<std::string> failures;
    auto fail = [&](const Element &element, const char *what) {
        failures.push_back(std::string(what) + ": " + utf8(element.automationId) + " (" + typeName(element.controlType)
                           + ") \"" + utf8(element.name) + "\"");
    };
    std::map<std::string, int> byType;
    int runners = 0;
    bool detailsNamed = shownRunner.empty();
    bool shownRunnerHeadingSeen = false;
    std::vector<bool> controlFound(std::size(kNamedControls), false);
    std::printf("-- %s: the card's UI Automation tree\n", stage.c_str());
    for (const Element &element : elements) {
        std::printf("  %-10s %-28s \"%s\"\n", typeName(element.controlType),
                    utf8(objectName(element.automationId)).c_str(), utf8(element.name).c_str());
        ++byType[typeName(element.controlType)];
        const std::wstring object = objectName(element.automationId);
        if (element.name.empty())
            fail(element, "no name");
        if (hasStraySpaces(element.name))
            fail(element, "stray spaces in the name");
        if (runnerSlot(object) > 0 && !isRunnerCaption(element.name))
            fail(element, "an empty runner slot is announced");
        // The heading of the details box shows the chosen runner's caption
        // as text, once.
        const bool shownRunnerHeading = !shownRunnerHeadingSeen && !shownRunner.empty()
            && element.name == shownRunner && element.controlType == UIA_TextControlTypeId
            && (object.empty() || object == kShownRunnerHeading);
        shownRunnerHeadingSeen = shownRunnerHeadingSeen || shownRunnerHeading;
        if (isRunnerCaption(element.name) && !shownRunnerHeading) {
            if (element.controlType != UIA_ButtonControlTypeId)
                fail(element, "a runner slot is not a button");
            else
                ++runners;
        }
        for (const wchar_t *field : kEditFields) {
            if (object == field && element.controlType != UIA_EditControlTypeId)
                fail(element, "an entry field is not an edit");
        }
        if (object == kBetTypeField && element.controlType != UIA_ComboBoxControlTypeId)
            fail(element, "the bet type is not a combo box");
        if (!shownRunner.empty() && element.name == kDetailsOf + shownRunner
            && (object.empty() || object == kRunnerDetails))
            detailsNamed = true;
        for (std::size_t i = 0; i < std::size(kNamedControls); ++i) {
            if (element.name == kNamedControls[i].name && element.controlType == kNamedControls[i].controlType)
                controlFound[i] = true;
        }
    }
    for (std::size_t i = 0; i < std::size(kNamedControls); ++i) {
        if (!controlFound[i])
            failures.push_back(kNamedControls[i].fault);
    }
    std::printf("   %zu elements, %d runner buttons;", elements.size(), runners);
    for (const auto &[type, count] : byType)
        std::printf(" %d %s", count, type.c_str());
    std::printf("\n");
    if (runners < leastRunners)
        failures.push_back("only " + std::to_string(runners) + " runner buttons, not at least " + std::to_string(leastRunners));
    if (!detailsNamed)
        failures.push_back("the details box is not named after " + utf8(shownRunner));
    for (const std::string &failure : failures)
        std::printf("FAIL: %s\n", failure.c_str());
    std::fflush(stdout);
    return failures.empty() ? 0 : 1;
}
