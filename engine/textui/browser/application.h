// The text-mode setup browser: a page object for every page of the engine, its hot keys and its mouse areas.
// The driver shows the graphical setup instead, so gApplication is null unless a front end creates one.
#pragma once

#include <memory>
#include <vector>

#include "engine/textui/ui_object.h"

struct PAGE_INFO;
class UI_PAGE;

enum class PageChange : uint32_t { kNone, kByMenu, kByLink };

class UI_APPLICATION final : public UI_OBJECT {
public:
    UI_APPLICATION();
    ~UI_APPLICATION() override;

    // Builds the pages of the engine's page table. gApplication must already point here.
    EFI_STATUS Initialize();
    // Appends a slot, which stays empty for a page that is not present.
    void AddPage(const PAGE_INFO& info);
    // Builds the pages again after the engine's page table has changed.
    void RebuildPages();
    // Offers the event to the hot keys and mouse areas.
    EFI_STATUS HandleAction(UI_INPUT& source) override;

    size_t PageCount() const { return pages_.size(); }
    // Null for an empty slot or an index past the end.
    UI_PAGE* Page(size_t index) const;
    UI_PAGE* CurrentPage() const { return Page(currentPage); }
    // Makes a page the current one. An empty slot leaves the current page as it is.
    void ShowPage(uint32_t index, PageChange kind);
    // The engine has replaced the values: ends any editing on the current page and asks for a redraw.
    void OnValuesReloaded();

    UI_INPUT input;
    uint32_t currentPage = 0;
    PageChange changeKind = PageChange::kNone;
    bool pageChanged = true;  // the whole screen has to be drawn again
    bool refresh = false;     // the current page has to be drawn again
    bool running = true;
    bool languageChanged = false;
    bool bootOptionStarted = false;
    bool exitRequested = false;

private:
    std::vector<std::unique_ptr<UI_PAGE>> pages_;
    std::vector<std::unique_ptr<UI_OBJECT>> shortcuts_;
};

// Owned through `new` and `delete`.
extern UI_APPLICATION* gApplication;
