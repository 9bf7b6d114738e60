// Not a reader of outside bytes: each input builds a few of the toolkit's views and controls on a small screen of
// their own, then changes them the way the toolkit's code and the setup's pages do. After every change the toolkit
// repaints what it marked, and the screen must equal the whole tree painted afresh from black.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/boot/key_actions.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/compositor.h"
#include "gui/toolkit/containers/scroll_view.h"
#include "gui/toolkit/controls/edit_box.h"
#include "gui/toolkit/controls/label.h"
#include "gui/toolkit/controls/list_box.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/fonts.h"
#include "gui/toolkit/properties.h"
#include "gui/toolkit/screen.h"
#include "gui/toolkit/screen_buffer.h"
#include "gui/toolkit/surface.h"
#include "gui/toolkit/text_view.h"
#include "gui/toolkit/time_base.h"
#include "platform/graphics/geometry.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/uefi/private/font_files.h"
#include "platform/uefi/private/hosted_window.h"
#include "platform/uefi/private/image_resource.h"
#include "platform/uefi/private/key_code_input.h"
#include "platform/uefi/private/picture_ids.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/gui/fresh_paint.h"
#include "tests/sim/devices/display.h"

namespace {

using fuzz::Bytes;
using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

// Small, so that painting all of it afresh after every change stays cheap.
constexpr int32_t kScreenWidth = 160, kScreenHeight = 120;
// Views may stand partly off the screen by this much.
constexpr int32_t kOffScreen = 20;
constexpr int32_t kLargestSide = 64;
constexpr size_t kMostViews = 12;
constexpr int kFewestFirstViews = 1, kMostFirstViews = 3;
constexpr int kMostChanges = 3;
constexpr size_t kLongestText = 12;
constexpr size_t kMostOptions = 12;
constexpr size_t kLongestInput = 48;
constexpr size_t kSeeds = 16, kSeedSize = 48;
constexpr uint32_t kSeedsSeed = 1;
// What the toolkit repaints after a change takes a pass or two; an animation takes longer.
constexpr int kMostPasses = 40;
constexpr int kPassMilliseconds = 20;
constexpr int32_t kFontSize = 14;
// Where the pointer rests between inputs, so that each starts with the same view under it.
constexpr uint32_t kRestX = kScreenWidth - 1, kRestY = kScreenHeight - 1;

// Opaque and translucent colours, and none: a view without a colour shows only its children.
constexpr uint32_t kColors[] = {0, 0xFFFFFFFF, 0xFFFF0000, 0xFF00C000, 0xFF2040FF, 0x80FFFFFF, 0x80FF8000, 0x40000000};
constexpr uint16_t kPictures[] = {PICTURE_FAN_POINT, PICTURE_ARROW_DOWN, PICTURE_TICK_BOX_OFF, PICTURE_SWITCH_LEFT};
constexpr uint8_t kAlphas[] = {0, 64, 128, 255};
constexpr uint32_t kKeys[] = {KEY_ACTION_UP,    KEY_ACTION_DOWN,      KEY_ACTION_PAGE_UP, KEY_ACTION_PAGE_DOWN,
                              KEY_ACTION_HOME,  KEY_ACTION_END,       KEY_ACTION_TAB,     KEY_ACTION_SHIFT_TAB,
                              KEY_ACTION_ENTER, KEY_ACTION_BACKSPACE, KEY_ACTION_ESCAPE,  KEY_ACTION_LETTER};

// The toolkit's copies to the screen land here, and nowhere else.
struct SmallScreen : EFI_GRAPHICS_OUTPUT_PROTOCOL {
    std::vector<Pixel> pixels = std::vector<Pixel>(size_t{kScreenWidth} * kScreenHeight);

    static EFI_STATUS Copy(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, Pixel* buffer,
                           EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t sourceX, size_t sourceY,
                           size_t destinationX, size_t destinationY, size_t width, size_t height, size_t delta) {
        auto& screen = *static_cast<SmallScreen*>(self);
        const bool toScreen = operation == EfiBltBufferToVideo;
        if ((!toScreen && operation != EfiBltVideoToBltBuffer) ||
            std::max(sourceX, destinationX) + width > kScreenWidth ||
            std::max(sourceY, destinationY) + height > kScreenHeight)
            return EFI_INVALID_PARAMETER;
        const size_t stride = delta ? delta / sizeof(Pixel) : width;
        // A whole screen is copied often, and in one piece it costs one check of the sanitizer rather than a row's.
        if (width == kScreenWidth && stride == kScreenWidth) {
            Pixel* shown = &screen.pixels[(toScreen ? destinationY : sourceY) * kScreenWidth];
            Pixel* held = buffer + (toScreen ? sourceY : destinationY) * stride;
            const size_t size = height * kScreenWidth * sizeof(Pixel);
            toScreen ? std::memcpy(shown, held, size) : std::memcpy(held, shown, size);
            return EFI_SUCCESS;
        }
        for (size_t row = 0; row < height; ++row) {
            Pixel* shown = &screen.pixels[((toScreen ? destinationY : sourceY) + row) * kScreenWidth];
            Pixel* held = buffer + ((toScreen ? sourceY : destinationY) + row) * stride;
            shown += toScreen ? destinationX : sourceX;
            held += toScreen ? sourceX : destinationX;
            toScreen ? std::memcpy(shown, held, width * sizeof(Pixel))
                     : std::memcpy(held, shown, width * sizeof(Pixel));
        }
        return EFI_SUCCESS;
    }

    SmallScreen() : EFI_GRAPHICS_OUTPUT_PROTOCOL{} {
        Blt = Copy;
        Mode = &mode;
    }

    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION information{.HorizontalResolution = kScreenWidth,
                                                     .VerticalResolution = kScreenHeight,
                                                     .PixelFormat = PixelBltOnly,
                                                     .PixelsPerScanLine = kScreenWidth};
    EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode{
        .MaxMode = 1, .Mode = 0, .Info = &information, .SizeOfInfo = sizeof(information)};
};

struct ScriptedPointer final : CPointerSource {
    EFI_STATUS ReadPointerState(POINTER_STATE& state) override {
        if (!next) return EFI_NOT_READY;
        state = *std::exchange(next, std::nullopt);
        return EFI_SUCCESS;
    }
    std::optional<POINTER_STATE> next;
};

SmallScreen* gScreen = nullptr;
ScriptedPointer* gPointer = nullptr;

// The choices of a walk, read from the input a byte at a time; zeros once it is used up.
class Choices {
public:
    explicit Choices(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Empty() const { return bytes_.empty(); }
    uint32_t Below(uint32_t limit) {
        if (bytes_.empty()) return 0;
        const uint32_t value = bytes_[0];
        bytes_ = bytes_.subspan(1);
        return value % limit;
    }
    int32_t Between(int32_t low, int32_t high) { return low + static_cast<int32_t>(Below(high - low + 1)); }
    template <typename T, size_t N>
    T From(const T (&values)[N]) {
        return values[Below(N)];
    }
    bool Chance(uint32_t inEight) { return Below(8) < inEight; }

private:
    std::span<const uint8_t> bytes_;
};

enum NODE_KIND : uint8_t {
    NODE_BOX,       // a coloured view that may hold others
    NODE_CLIPPER,   // a container that clips its children
    NODE_TEXT,      // a text view
    NODE_BUTTON,    // a label with a frame, a fill and a look under the pointer and the focus
    NODE_PICTURE,   // a picture of the board's set, scaled to the view
    NODE_LIST,      // a list box that scrolls its rows
    NODE_EDIT,      // a one-line edit box
    NODE_SCROLLER,  // a viewport on taller content, with a scroll bar
    NODE_POPUP,     // a layer over the whole screen with a box on it, as a popup opens
    NODE_KIND_COUNT,
};

struct Node {
    Ref<CView> view;
    NODE_KIND kind;
    CControl* control = nullptr;
    CTextView* text = nullptr;
    // Where children go: the view itself, a scroller's content or a popup's box.
    CView* host = nullptr;
};

std::u16string TextFrom(Choices& choices) {
    static constexpr char16_t kLetters[] = u"Aa Bb09 Wij.";
    std::u16string text(choices.Below(kLongestText + 1), u' ');
    for (char16_t& letter : text) letter = kLetters[choices.Below(std::size(kLetters) - 1)];
    return text;
}

void Place(CView* view, Choices& choices) {
    view->SetX(choices.Between(-kOffScreen, kScreenWidth));
    view->SetY(choices.Between(-kOffScreen, kScreenHeight));
    view->SetWidth(choices.Between(0, kLargestSide));
    view->SetHeight(choices.Between(0, kLargestSide));
}

void Configure(CControl* control, const SkIRect& place, std::vector<PROPERTY_NODE> more) {
    std::vector<PROPERTY_NODE> properties = {
        PROPERTY_NODE::Make(PROP_X, place.left),          PROPERTY_NODE::Make(PROP_Y, place.top),
        PROPERTY_NODE::Make(PROP_WIDTH, place.width()),   PROPERTY_NODE::Make(PROP_HEIGHT, place.height()),
        PROPERTY_NODE::Make(PROP_FORE_COLOR, kColors[1]), PROPERTY_NODE::Make(PROP_FONT_SIZE, kFontSize)};
    properties.insert(properties.end(), more.begin(), more.end());
    control->SetProperties(properties);
    control->SetCallback(nullptr);
    control->SetState(CONTROL_STATE_NORMAL);
}

SkIRect PlaceFrom(Choices& choices) {
    const int32_t x = choices.Between(-kOffScreen, kScreenWidth), y = choices.Between(-kOffScreen, kScreenHeight);
    return SkIRect::MakeXYWH(x, y, choices.Between(1, kLargestSide), choices.Between(1, kLargestSide));
}

class Walk {
public:
    explicit Walk(std::span<const uint8_t> input) : choices_(input) {}
    void Run();

private:
    void Build(CView* parent);
    CView* Parent();
    void Change();
    void ChangeView(Node& node);
    void ChangeContent(Node& node);
    void Point(bool press);
    void Remove(size_t index);
    void Settle();
    void Compare(const std::string& change);

    Choices choices_;
    CView* stage_ = nullptr;
    std::vector<Node> nodes_;
    int step_ = 0;
};

void Walk::Run() {
    // An opaque page beneath all, as every page of the setup is: no pixel is left for nothing to draw.
    stage_ = new CView(CScreen::Instance().GetPageLayer());
    stage_->SetWidth(kScreenWidth);
    stage_->SetHeight(kScreenHeight);
    stage_->SetBackColor(0xFF000000);
    for (int count = choices_.Between(kFewestFirstViews, kMostFirstViews); count > 0; --count) Build(Parent());
    Settle();
    Compare("the first paint");
    for (int change = 0; change < kMostChanges && !choices_.Empty(); ++change) {
        ++step_;
        Change();
    }
    // What the next input starts from: the page alone, nothing focused, and the pointer at rest.
    CScreen::Instance().GetPageLayer()->RemoveChild(stage_);
    nodes_.clear();
    CEventManager::Instance().ClearFocusList();
    gPointer->next = POINTER_STATE{.x = kRestX, .y = kRestY};
    Settle();
}

CView* Walk::Parent() {
    std::vector<CView*> hosts{stage_};
    for (const Node& node : nodes_) {
        if (node.host) hosts.push_back(node.host);
    }
    return hosts[choices_.Below(static_cast<uint32_t>(hosts.size()))];
}

void Walk::Build(CView* parent) {
    if (nodes_.size() >= kMostViews) return;
    Node node{.kind = static_cast<NODE_KIND>(choices_.Below(NODE_KIND_COUNT))};
    switch (node.kind) {
    case NODE_BOX:
    case NODE_CLIPPER: {
        node.view = Ref<CView>(new CView(parent));
        Place(node.view.get(), choices_);
        node.view->SetBackColor(choices_.From(kColors));
        node.view->SetClipChildren(node.kind == NODE_CLIPPER);
        node.host = node.view.get();
        break;
    }
    case NODE_TEXT: {
        node.text = CreateController<CTextView>(parent);
        node.view = Ref<CView>(node.text->GetView());
        Place(node.view.get(), choices_);
        node.text->fontSize = kFontSize;
        node.view->SetForeColor(choices_.From(kColors) | 0xFF000000);
        node.view->SetBackColor(choices_.Chance(2) ? choices_.From(kColors) : 0);
        node.text->SetText(TextFrom(choices_));
        break;
    }
    case NODE_BUTTON: {
        auto* label = CreateController<CLabel>(parent);
        Configure(label, PlaceFrom(choices_),
                  {PROPERTY_NODE::Make(PROP_DRAW_FRAME, 1), PROPERTY_NODE::Make(PROP_DRAW_FILL, 1),
                   PROPERTY_NODE::Make(PROP_FILL_COLOR_NORMAL, choices_.From(kColors)),
                   PROPERTY_NODE::Make(PROP_FILL_COLOR_HOVER, choices_.From(kColors)),
                   PROPERTY_NODE::Make(PROP_FILL_COLOR_FOCUSED, choices_.From(kColors)),
                   PROPERTY_NODE::Make(PROP_TEXT_COLOR_FOCUSED, kColors[2])});
        label->SetFocusable(true);
        label->RegisterFocus();
        label->SetText(TextFrom(choices_));
        node.control = label;
        node.view = Ref<CView>(label->GetView());
        break;
    }
    case NODE_PICTURE: {
        node.view = Ref<CView>(new CView(parent));
        Place(node.view.get(), choices_);
        node.view->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, choices_.From(kPictures));
        node.view->SetShowImage(true);
        break;
    }
    case NODE_LIST: {
        auto* list = CreateController<CListBox>(parent);
        Configure(list, PlaceFrom(choices_), {});
        std::vector<std::u16string> options(choices_.Between(1, kMostOptions));
        for (std::u16string& option : options) option = TextFrom(choices_);
        const auto chosen = static_cast<uint16_t>(choices_.Below(static_cast<uint32_t>(options.size())));
        list->SetValueRecord({.kind = RECORD_LIST, .options = std::move(options)});
        list->SetValueType(VALUE_TYPE_LIST);
        list->BindValue(MakeValue(chosen));
        list->SetFocusable(true);
        list->RegisterFocus();
        node.control = list;
        node.view = Ref<CView>(list->GetView());
        break;
    }
    case NODE_EDIT: {
        auto* box = CreateController<CEditBox>(parent);
        Configure(box, PlaceFrom(choices_), {});
        box->SetValueRecord({.kind = RECORD_STRING, .maximumLength = kLongestText});
        box->SetValueType(VALUE_TYPE_TEXT);
        box->BindValue(MakeTextValue(TextFrom(choices_)));
        box->SetFocusable(true);
        box->RegisterFocus();
        node.control = box;
        node.view = Ref<CView>(box->GetView());
        break;
    }
    case NODE_SCROLLER: {
        auto* scroller = CreateController<CScrollView>(parent, SCROLL_VERTICAL);
        node.view = Ref<CView>(scroller->GetView());
        Place(node.view.get(), choices_);
        auto* content = new CView(node.view.get());
        content->SetWidth(node.view->GetWidth());
        content->SetHeight(choices_.Between(0, 4 * kLargestSide));
        content->SetBackColor(choices_.From(kColors));
        scroller->SetContent(content);
        node.host = content;
        break;
    }
    case NODE_POPUP:
    default: {
        node.view = Ref<CView>(new CView(parent));
        node.view->SetWidth(kScreenWidth);
        node.view->SetHeight(kScreenHeight);
        node.view->SetBackColor(0x80000000);
        auto* box = new CView(node.view.get());
        Place(box, choices_);
        box->SetBackColor(choices_.From(kColors));
        node.host = box;
        break;
    }
    }
    nodes_.push_back(std::move(node));
}

// One change, chosen from the input: to a view, to a control's content, a child added or removed, or the pointer.
void Walk::Change() {
    enum CHANGE : uint8_t { kView, kContent, kAdd, kRemove, kPointer, kPress, kTime };
    // Changes to a view come most often, as on the pages; a removal empties the screen, so it comes least.
    static constexpr CHANGE kWeighted[] = {kView,    kView, kView, kView,   kView,    kView,    kContent, kContent,
                                           kContent, kAdd,  kAdd,  kRemove, kPointer, kPointer, kPress,   kTime};
    const CHANGE kind = choices_.From(kWeighted);
    if (nodes_.empty() || kind == kAdd) {
        Build(Parent());
        Settle();
        return Compare("a view added");
    }
    const size_t index = choices_.Below(static_cast<uint32_t>(nodes_.size()));
    switch (kind) {
    case kView: return ChangeView(nodes_[index]);
    case kContent: return ChangeContent(nodes_[index]);
    case kRemove: return Remove(index);
    case kPointer:
    case kPress: return Point(kind == kPress);
    default:
        gBS->Stall(choices_.Between(1, 50) * kPassMilliseconds * 1000);
        Settle();
        return Compare("time passed");
    }
}

void Walk::ChangeView(Node& node) {
    CView* view = node.view.get();
    const uint32_t what = choices_.Below(10);
    const int32_t value = choices_.Between(-kOffScreen, kLargestSide);
    std::string change;
    switch (what) {
    case 0: view->SetX(view->GetX() + value / 2 - kOffScreen), change = "moved across"; break;
    case 1: view->SetY(view->GetY() + value / 2 - kOffScreen), change = "moved down"; break;
    case 2: view->SetWidth(std::max(0, value)), change = "resized across"; break;
    case 3: view->SetHeight(std::max(0, value)), change = "resized down"; break;
    case 4: view->BringToFront(), change = "raised"; break;
    case 5: view->SendToBack(), change = "lowered"; break;
    case 6: view->SetAlpha(choices_.From(kAlphas)), change = "alpha"; break;
    case 7: view->SetClipChildren(!view->GetClipChildren()), change = "clipping"; break;
    case 8: view->SetVisible(!view->IsVisible()), change = "shown or hidden"; break;
    default: view->SetBackColor(choices_.From(kColors)), change = "colour"; break;
    }
    Settle();
    Compare(change + " of a view at " + std::to_string(view->GetAbsX()) + "," + std::to_string(view->GetAbsY()) + " " +
            std::to_string(view->GetWidth()) + "x" + std::to_string(view->GetHeight()));
}

// What a control shows: a new text, a key, the focus, or a scrolled content.
void Walk::ChangeContent(Node& node) {
    std::string change;
    if (node.text) {
        node.text->SetText(TextFrom(choices_)), change = "a new text";
    } else if (auto* label = node.kind == NODE_BUTTON ? static_cast<CLabel*>(node.control) : nullptr;
               label && choices_.Chance(4)) {
        label->SetText(TextFrom(choices_)), change = "a new caption";
    } else if (node.control && choices_.Chance(3)) {
        CEventManager::Instance().SetFocus(node.view.get()), change = "focused";
    } else if (node.control) {
        CEventManager& events = CEventManager::Instance();
        const uint32_t action = choices_.From(kKeys);
        events.currentKey = {.scanCode = 0, .character = action == KEY_ACTION_LETTER ? u'x' : u'\0'};
        node.view->OnKey(action), change = "key " + std::to_string(action);
    } else if (node.kind == NODE_SCROLLER) {
        // As a drag or the wheel scrolls it: the content moves within the viewport.
        CView* content = node.host;
        content->SetY(-choices_.Between(0, content->GetHeight())), change = "scrolled";
    } else if (node.kind == NODE_PICTURE) {
        node.view->SetImageFromSet(DEFAULT_IMAGE_SET_GUID, choices_.From(kPictures)), change = "a new picture";
    } else {
        node.view->Invalidate(), change = "drawn again";
    }
    Settle();
    Compare(change + " of a control at " + std::to_string(node.view->GetAbsX()) + "," +
            std::to_string(node.view->GetAbsY()));
}

void Walk::Point(bool press) {
    const auto x = static_cast<uint32_t>(choices_.Below(kScreenWidth));
    const auto y = static_cast<uint32_t>(choices_.Below(kScreenHeight));
    gPointer->next = POINTER_STATE{.x = x, .y = y, .left = press};
    Settle();
    if (press) {
        gPointer->next = POINTER_STATE{.x = x, .y = y};
        Settle();
    }
    Compare((press ? "click at " : "pointer at ") + std::to_string(x) + "," + std::to_string(y));
}

// As a popup closes or a page drops a row: the view and all below it go.
void Walk::Remove(size_t index) {
    const Ref<CView> view = nodes_[index].view;
    const std::string where = std::to_string(view->GetAbsX()) + "," + std::to_string(view->GetAbsY());
    std::erase_if(nodes_, [&](const Node& node) { return view->Contains(node.view.get()); });
    if (CView* parent = view->GetParent()) parent->RemoveChild(view.get());
    Settle();
    Compare("removed the view at " + where);
}

void Walk::Settle() {
    CEventManager& events = CEventManager::Instance();
    for (int pass = 0; pass < kMostPasses; ++pass) {
        events.RunPass();
        if (!events.renderRequest && !events.flushRequest && !events.animationRequest && !gPointer->next) return;
        if (events.animationRequest) gBS->Stall(kPassMilliseconds * 1000);
    }
}

void SavePicture(const std::string& path, const std::vector<Pixel>& pixels) {
    std::vector<uint32_t> colors(pixels.size());
    std::memcpy(colors.data(), pixels.data(), pixels.size() * sizeof(Pixel));
    sim::Display::SavePng(path, colors, kScreenWidth);
}

// Paints everything afresh from a black back buffer, and aborts where the screen that the passes left differs.
// REPAINT_WALK_PICTURES names a folder for both screens.
void Walk::Compare(const std::string& change) {
    // Kept from one comparison to the next: a fresh block of this size for each would cost more than the paint.
    static std::vector<Pixel> shown;
    shown = gScreen->pixels;
    sim::PaintEverythingAfresh();
    const std::vector<Pixel>& fresh = gScreen->pixels;
    if (std::memcmp(shown.data(), fresh.data(), shown.size() * sizeof(Pixel)) == 0) return;
    int left = kScreenWidth, top = kScreenHeight, right = 0, bottom = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (std::memcmp(&shown[i], &fresh[i], sizeof(Pixel)) == 0) continue;
        const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    std::fprintf(stderr, "The screen differs from a fresh paint after step %d (%s) within (%d %d %d %d)\n", step_,
                 change.c_str(), left, top, right, bottom);
    if (const char* folder = std::getenv("REPAINT_WALK_PICTURES")) {
        SavePicture(std::string(folder) + "/shown.png", shown);
        SavePicture(std::string(folder) + "/fresh.png", fresh);
    }
    std::abort();
}

// The screen, its fonts and the pointer, once: every input starts from the bare page that they leave.
void OpenSmallScreen(sim::Machine& machine) {
    // An edit box that is clicked would open the board's keypad, a client of its own beside the toolkit.
    machine.handles.Remove(HostedWindowProtocol::kGuid);
    // Keys go to the views straight from the walk; the board's keyboard would wait a moment at every pass.
    machine.handles.Remove(KeyCodeInputProtocol::kGuid);
    static KeyCodeInputProtocol noKeys{.ReadKey = [](KeyCodeInputProtocol*, KEY_RECORD*) { return EFI_NOT_READY; }};
    InstallProtocol(&noKeys, &gST->ConsoleInHandle);
    LocateProtocol<ImageResourceProtocol>()->OpenSet(&DEFAULT_IMAGE_SET_GUID);
    GetTscFrequency();
    gScreen = new SmallScreen;
    gPointer = new ScriptedPointer;
    gScreenWidth = kScreenWidth;
    gScreenHeight = kScreenHeight;
    CScreenBuffer::Instance().Attach(gScreen, kScreenWidth, kScreenHeight);
    for (const EFI_GUID& font : {RegularFontFileGuid, HeadingFontFileGuid}) AddGuiFont(font, ReadFirmwareSection(font));
    CEventManager::Instance().pointerDevice = gPointer;
    if (!CScreen::Instance().Open(kScreenWidth, kScreenHeight)) {
        std::fprintf(stderr, "No memory for a screen of %d x %d\n", kScreenWidth, kScreenHeight);
        std::abort();
    }
    gPointer->next = POINTER_STATE{.x = kRestX, .y = kRestY};
    Walk({}).Run();
}

void RunRepaintWalk(sim::Machine& machine, std::span<const uint8_t> input) {
    // The walk lets time pass outside the firmware's own loop, which the machine allows only for so long at a time.
    machine.RunFor({});
    Walk(input).Run();
}

// Walks of random choices: enough of them to start from every kind of view and change.
std::vector<Bytes> RepaintWalkSeeds() {
    std::vector<Bytes> seeds(kSeeds, Bytes(kSeedSize));
    std::mt19937 random(kSeedsSeed);
    for (Bytes& seed : seeds) std::ranges::generate(seed, [&] { return static_cast<uint8_t>(random()); });
    return seeds;
}

const fuzz::Registration repaintWalk({.name = "repaint_walk",
                                      .boot = sim::Boot::BoardOnly,
                                      .run = RunRepaintWalk,
                                      .seeds = RepaintWalkSeeds,
                                      .prepare = OpenSmallScreen,
                                      .underShortage = false,
                                      .longestInput = kLongestInput,
                                      // Each run reaches some ten thousand features of the toolkit and the drawing
                                      // code; weighing each of them for the entropic schedule took half of the time.
                                      .fuzzerFlags = {"-entropic=0"}});

}  // namespace
