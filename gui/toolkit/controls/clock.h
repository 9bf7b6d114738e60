// The date, the weekday and the time of the real-time clock, and an icon. All of it can be activated.
#pragma once

#include <optional>
#include <string>

#include "gui/toolkit/controls/label.h"
#include "gui/toolkit/scoped_timer.h"

class CClock final : public CReactiveControl, private CTimerCallback {
public:
    explicit CClock(CView* parent);

    void OnClick(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, CView* /*hit*/) override { ActivateOnClick(); }
    void OnPointerEnter(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    void OnPointerLeave(int32_t x, int32_t y, uint32_t flags, CView* hit) override;
    bool OnKeyAction(uint32_t action) override { return ActivateOnEnter(action); }
    void OnActivate() override { Report(CONTROL_EVENT_ACTIVATED); }
    void SetProperties(PropertyList properties) override;
    void SetState(uint32_t state) override;
    CView* GetChildHost() override { return date_->GetView(); }
    void Refresh() override;

private:
    // The texts follow from the minute and the language alone.
    struct ShownMinute {
        uint16_t year;
        uint8_t month, day, hour, minute;
        std::string language;
        bool operator==(const ShownMinute&) const = default;
    };

    static void OnLabelEvent(uint64_t actionCode, CONTROL_EVENT* event, void* value);
    void OnTimerTick() override;
    void ShowIcon(uint32_t propertyId);
    void Arrange();

    CLabel* icon_;
    CTextView* date_;
    CTextView* time_;
    CTextView* weekday_;
    ScopedTimer timer_;
    std::optional<ShownMinute> shown_;
};
