// CControl, the base of every control and container: state, looks for each state, properties, the bound value, and
// reports to the owning page.
#pragma once

#include <array>
#include <optional>

#include "gui/toolkit/control_event.h"
#include "gui/toolkit/layout_gaps.h"
#include "gui/toolkit/property_node.h"
#include "gui/toolkit/value.h"
#include "gui/toolkit/widget.h"
#include "platform/uefi/private/image_resource.h"

enum CONTROL_STATE : uint32_t { CONTROL_STATE_NORMAL = 0, CONTROL_STATE_DISABLED = 1, CONTROL_STATE_HIDDEN = 2 };

// Indexes the tables of looks.
enum DISPLAY_STATE : uint32_t { LOOK_NORMAL, LOOK_FOCUSED, LOOK_DISABLED, LOOK_HOVERED, LOOK_FOCUS_HOVER, LOOK_COUNT };

template <typename T>
using PerLook = std::array<T, LOOK_COUNT>;

// A picture of an image set (a non-zero id), or else the one in a firmware file.
struct PICTURE_SOURCE {
    uint16_t id = 0;
    EFI_GUID set = DEFAULT_IMAGE_SET_GUID;
    std::optional<EFI_GUID> file{};

    // Takes the property's value when its id is one of these three.
    void Take(const PROPERTY_NODE& property, uint32_t fileProperty, uint32_t setProperty, uint32_t idProperty);
    bool IsPresent() const { return id != 0 || file.has_value(); }
    // Does nothing without a picture.
    void ShowIn(CView* view) const;
};

enum SCROLL_AXIS : uint32_t { AXIS_VERTICAL = 0, AXIS_HORIZONTAL = 1 };
// The edge of the viewport at which a child is to land: top or left, bottom or right.
enum SCROLL_EDGE : uint32_t { EDGE_START = 1, EDGE_END = 2 };

// What a control hands to one of its parts so that the part can call back.
class CClickAction : public CRefCounted {
public:
    virtual void Invoke(uint32_t value) = 0;
};

class CControl : public CWidget {
public:
    explicit CControl(CView* parent);

    // The control that controls the view, or null.
    static CControl* Of(const CView* view);
    CControl* AsControl() override { return this; }

    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    // Turns navigation keys into notifications for the containers above.
    bool OnKeyAction(uint32_t action) override;
    void OnFocus() override;
    void OnBlur() override;
    void OnNotify(uint32_t code) override;
    void OnActiveLeafChanged() override;

    // Enter, or a click.
    virtual void OnActivate() {}
    // Subclasses call this first, then read their own ids from the same list.
    virtual void SetProperties(PropertyList properties);
    virtual void SetActionCode(uint64_t actionCode) { actionCode_ = actionCode; }
    uint64_t GetActionCode() const { return actionCode_; }
    virtual void SetCallback(CONTROL_EVENT_CALLBACK callback) { callback_ = callback; }
    virtual void SetValueType(uint32_t type) { valueType_ = type; }
    virtual void SetRecordKind(uint32_t kind) { recordKind_ = kind; }
    // `option` is the maximum of a progress bar, or the length of the title of an image button.
    virtual void BindValue(ValueBytes value, uint32_t option = 0);
    const ValueBytes& GetValue() const { return value_; }
    virtual void SetValueRecord(VALUE_RECORD record) { record_ = std::move(record); }
    const VALUE_RECORD& GetValueRecord() const { return record_; }
    // A CONTROL_STATE.
    virtual void SetState(uint32_t state);
    uint32_t GetState() const { return state_; }
    virtual void SetFocusable(bool focusable) { view_->SetFocusable(focusable); }
    virtual void RegisterFocus();
    // The view in which a container's children are made.
    virtual CView* GetChildHost() { return nullptr; }
    // Takes on the looks of the current state.
    virtual void Refresh();

    // For the SetState of a subclass.
    void SetStateAndRefresh(uint32_t state);
    // Disabled wins, then focused and hovered, hovered, focused. `dimmed` plays no part.
    DISPLAY_STATE GetDisplayState() const;
    bool IsFocused() const { return focused_; }
    bool IsHovered() const { return hovered_; }

    // The key being handled.
    static char16_t GetKeyChar();
    static uint16_t GetKeyScan();
    // Null when `extended` is asked for and the firmware has no key-code protocol.
    static const KEY_RECORD* GetKeyData(bool extended);
    // A FOCUS_TARGET's view, or null. The focus does not move.
    static CView* NavigateFocus(uint8_t target);

    // Scroll `content` so that `child` lies `margin` inside an edge of `viewport`: in 100 ms, or vertically at once.
    void AnimateAlignChild(CView* content, CView* child, CView* viewport, int32_t margin, uint32_t axis, uint32_t edge);
    void AlignChild(CView* content, CView* child, CView* viewport, int32_t margin, uint32_t edge);
    // The same by a distance, for content whose lines are not all views.
    void AnimateScrollBy(CView* content, int32_t distance);
    void ScrollBy(CView* content, int32_t distance);

    // With id 0 the GUID names a firmware file, otherwise an image set.
    void SetNormalImage(const EFI_GUID& guid, uint16_t id) { SetImage(LOOK_NORMAL, guid, id); }
    void SetHoverImage(const EFI_GUID& guid, uint16_t id) { SetImage(LOOK_HOVERED, guid, id); }
    void SetFocusImage(const EFI_GUID& guid, uint16_t id) { SetImage(LOOK_FOCUSED, guid, id); }
    void SetFont(const EFI_GUID& guid) { font = guid; }

    // The looks. Call Refresh after a change. A colour of 0 keeps the current one.
    bool dimmed = false;  // looks disabled without being so
    PerLook<uint32_t> textColors{0xFF404040};
    PerLook<uint32_t> backColors{};
    PerLook<uint32_t> frameColors{0xFFFFFFFF, 0xFFF2B700, 0, 0xFFF2B700, 0};
    PerLook<uint32_t> fillColors{0x33FFFFFF, 0x33FFFFFF, 0x0CFFFFFF, 0x33FFFFFF, 0};
    uint32_t selectedTextColor = 0;
    PerLook<PICTURE_SOURCE> pictures{};
    PerLook<PICTURE_SOURCE> icons{};
    uint32_t fontSize = 0;  // 0 keeps the text view's
    std::optional<EFI_GUID> font;
    uint32_t textAlign = 0;

protected:
    ~CControl() override;

    // A callback, an action code other than 0 and all ones, and a focusable view.
    bool CanReport() const;
    bool HasActionCode() const { return actionCode_ != 0 && actionCode_ != UINT64_MAX; }
    // Only when CanReport. The control stays alive until the report returns, and inside a view's event until that does.
    void Report(uint32_t code, void* value = nullptr);
    // Whenever there is a callback.
    void ReportAlways(uint32_t code, void* value = nullptr);
    // The kept value of a property from 340 to 347.
    int32_t LayoutParam(uint32_t propertyId) const;
    // The margins and spacings among them, scaled to the screen.
    LAYOUT_GAPS ScaledGaps() const;

    uint32_t state_ = CONTROL_STATE_NORMAL;
    bool hovered_ = false;
    bool focused_ = false;
    bool selected_ = false;  // the view is an active leaf
    uint64_t actionCode_ = 0;
    CONTROL_EVENT_CALLBACK callback_ = nullptr;
    uint32_t valueType_ = VALUE_TYPE_NONE;
    uint32_t recordKind_ = RECORD_NONE;
    ValueBytes value_;
    VALUE_RECORD record_;
    std::array<int32_t, 8> layoutParams_{-1};

private:
    // Glides a view to a position.
    class PositionAnimation final : private CAnimationListener {
    public:
        void Start(CView* view, int32_t endX, int32_t endY);
        void Stop() { animation_.Stop(); }

    private:
        static constexpr uint32_t kMilliseconds = 100;
        void OnAnimationStep(uint32_t id, double progress) override;

        CAnimation animation_{kMilliseconds, EaseInCubic, this};
        CView* view_ = nullptr;
        int32_t startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
    };

    void SetImage(DISPLAY_STATE look, const EFI_GUID& guid, uint16_t id);
    bool ApplyViewProperty(const PROPERTY_NODE& property);
    bool ApplyColorProperty(const PROPERTY_NODE& property);
    bool ApplyPictureProperty(const PROPERTY_NODE& property);
    void ApplyKeptProperty(const PROPERTY_NODE& property);
    void ShowCursor(uint16_t pictureId) const;

    PositionAnimation positionAnimation_;
};
