// The HII Database and HII String protocols.
#pragma once

#include <list>
#include <map>

#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_string.h"
#include "tests/sim/firmware/hii_strings.h"

namespace sim {

class HiiDatabase : public Component<HiiDatabase> {
public:
    struct PackageList {
        EFI_HII_HANDLE handle;
        EFI_GUID guid;
        EFI_HANDLE driver;
        std::vector<Bytes> packages = {};  // All but the strings.
        std::vector<StringTable> tables = {};
    };
    const std::list<PackageList>& Lists() const { return lists_; }

    // Publish and replace what `HiiPackageList` made.
    EFI_HII_HANDLE Add(const Bytes& list, EFI_HANDLE driver = nullptr);
    void Update(EFI_HII_HANDLE handle, const Bytes& list);
    EFI_STATUS Remove(EFI_HII_HANDLE handle);
    // That language of the list then numbers its strings apart from the others, as some databases do.
    void NumberApart(EFI_HII_HANDLE handle, const char* language);

    void PowerOn();

    // Exporting then fails as it does when the firmware's pool runs out.
    bool failExports = false;
    // Strings made or set, and of those set the ones that already held the text. A real database rebuilds a whole
    // language's strings for each.
    size_t stringWrites = 0;
    size_t unchangedWrites = 0;
    // Of the writes, those that made a new string.
    size_t newStrings = 0;
    // Package lists that a driver replaced in place.
    size_t packageUpdates = 0;
    std::map<std::string, size_t, std::less<>> writesIn;  // by language
    std::map<EFI_HII_HANDLE, size_t> writesTo;            // by package list
    // Calls of GetString by string. A real database walks the strings of a language up to the one asked for.
    std::map<std::pair<EFI_HII_HANDLE, uint16_t>, size_t> readsOf;
    // Calls of ExportPackageLists, and of GetPackageListHandle by package list. A real database searches its lists
    // for each.
    size_t exports = 0;
    // Calls of GetLanguages. A real database walks the list's string packages for each.
    size_t languageReads = 0;
    std::map<EFI_HII_HANDLE, size_t> driverLookups;

private:
    using Notify = EFI_HII_DATABASE_NOTIFY;
    struct Listener {
        EFI_HANDLE handle;
        uint8_t packageType;
        Notify function;
        size_t changes;
    };

    EFI_STATUS NewPackageList(const void* list, EFI_HANDLE driver, EFI_HII_HANDLE* handle);
    EFI_STATUS UpdatePackageList(EFI_HII_HANDLE handle, const void* list);
    EFI_STATUS ListPackageLists(uint8_t type, const EFI_GUID* guid, size_t* size, EFI_HII_HANDLE* handles);
    EFI_STATUS ExportPackageLists(EFI_HII_HANDLE handle, size_t* size, void* buffer);
    EFI_STATUS RegisterPackageNotify(uint8_t type, const EFI_GUID* guid, Notify function, size_t changes,
                                     EFI_HANDLE* handle);
    EFI_STATUS UnregisterPackageNotify(EFI_HANDLE handle);
    EFI_STATUS GetPackageListHandle(EFI_HII_HANDLE handle, EFI_HANDLE* driver);

    EFI_STATUS NewString(EFI_HII_HANDLE handle, uint16_t* id, const char* language, const char16_t* languageName,
                         const char16_t* text, const void* font);
    EFI_STATUS GetString(const char* language, EFI_HII_HANDLE handle, uint16_t id, char16_t* text, size_t* size,
                         const void* font);
    EFI_STATUS SetString(EFI_HII_HANDLE handle, uint16_t id, const char* language, const char16_t* text,
                         const void* font);
    EFI_STATUS GetLanguages(EFI_HII_HANDLE handle, char* languages, size_t* size);

    PackageList* Find(EFI_HII_HANDLE handle);
    void AddPackages(PackageList& list, const std::vector<Bytes>& packages, size_t change);
    void RemovePackages(PackageList& list, uint8_t type);
    void Announce(const PackageList& list, const Bytes& package, size_t change);

    EFI_HII_DATABASE_PROTOCOL database_{};
    EFI_HII_STRING_PROTOCOL string_{};
    std::list<PackageList> lists_;
    std::vector<Listener> listeners_;
};

}  // namespace sim
