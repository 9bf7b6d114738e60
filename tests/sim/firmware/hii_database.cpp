/*
 * Keeps an in-memory HII database and serves it through the firmware's database and string
 * protocols. PowerOn empties the state and publishes both function tables; callers then come in
 * through those tables or through Add, Update and Remove. An incoming package list is split and
 * checked, its string packages become tables that can be edited, and the rest stays as raw bytes.
 * Listing, export and removal turn the tables back into packages where they need them. Listeners
 * hear of packages through Announce, and the counters record what callers did.
 */
#include "tests/sim/firmware/hii_database.h"

#include <algorithm>
#include <set>

#include "platform/runtime/byte_reader.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/handles.h"

namespace sim {
namespace {

// A list header is a 16-byte GUID and a 4-byte length. A package header is one 4-byte word, with
// the length in its low 24 bits and the type in the top byte.
constexpr size_t kListHeaderSize = 20, kPackageHeaderSize = 4;

// Needs a package of at least four bytes, which SplitPackages ensures for what it returns.
uint8_t TypeOf(const Bytes& package) { return package[3]; }

// Copied byte by byte, because the list pointer need not be aligned for a GUID.
EFI_GUID GuidOf(const void* list) {
    EFI_GUID guid;
    std::memcpy(&guid, list, sizeof guid);
    return guid;
}

// Returns the packages without the end package. Only reaching an end package counts as success, so
// a list whose lengths add up but which lacks one is still malformed.
std::optional<std::vector<Bytes>> SplitPackages(const void* list) {
    const auto* bytes = static_cast<const uint8_t*>(list);
    // The length covers the whole list with its header. Anything below 24 leaves no room for a
    // package, so the loop never runs and the list is malformed.
    const uint32_t size = ByteReader(bytes + sizeof(EFI_GUID), sizeof size).U32();
    std::vector<Bytes> packages;
    for (size_t offset = kListHeaderSize; offset + kPackageHeaderSize <= size;) {
        // A header word of 0x04000010, for example, gives length 16 and type 4.
        const size_t length = ByteReader(bytes + offset, kPackageHeaderSize).U32() & 0xFFFFFF;
        // A length of zero would keep the loop in place forever. The subtraction cannot wrap,
        // since the loop condition keeps offset below size: at offset 20 of a 40-byte list, a
        // package may have up to 20 bytes.
        if (length < kPackageHeaderSize || length > size - offset) break;
        Bytes package(bytes + offset, bytes + offset + length);
        if (TypeOf(package) == EFI_HII_PACKAGE_END) return packages;
        // Parsing here, before anything is stored, lets AddPackages use the parse result without a
        // check and keeps a bad list from being half added.
        if (TypeOf(package) == EFI_HII_PACKAGE_STRINGS && !StringTable::Parse(package)) break;
        packages.push_back(std::move(package));
        offset += length;
    }
    Violation("a malformed HII package list");
    return std::nullopt;
}

// Returns copies, with the string packages after the others whatever order they arrived in.
std::vector<Bytes> PackagesOf(const HiiDatabase::PackageList& list) {
    std::vector<Bytes> packages = list.packages;
    for (const StringTable& table : list.tables) packages.push_back(table.ToPackage());
    return packages;
}

// String packages live in the tables and not in list.packages, so they are looked up apart.
// EFI_HII_PACKAGE_TYPE_ALL matches even a list with no packages.
bool Holds(const HiiDatabase::PackageList& list, uint8_t type) {
    if (type == EFI_HII_PACKAGE_STRINGS) return !list.tables.empty();
    return type == EFI_HII_PACKAGE_TYPE_ALL || std::ranges::count(list.packages, type, TypeOf);
}

// The pointer goes into a vector, so adding a table may invalidate it. NewString looks the table
// up again for that reason.
StringTable* TableOf(HiiDatabase::PackageList& list, const char* language) {
    const auto found =
        std::ranges::find_if(list.tables, [&](const StringTable& table) { return table.Speaks(language); });
    return found == list.tables.end() ? nullptr : &*found;
}

// The highest id in any language, or 0 if the list has no strings.
uint16_t LastIdOf(const HiiDatabase::PackageList& list) {
    uint16_t last = 0;
    for (const StringTable& table : list.tables) last = std::max(last, table.LastId());
    return last;
}

}  // namespace

void HiiDatabase::PowerOn() {
    failExports = false;
    stringWrites = unchangedWrites = newStrings = packageUpdates = 0;
    writesIn.clear();
    writesTo.clear();
    readsOf.clear();
    exports = languageReads = 0;
    driverLookups.clear();
    lists_.clear();
    listeners_.clear();

    database_.NewPackageList = kMember<&HiiDatabase::NewPackageList>;
    database_.RemovePackageList = kMember<&HiiDatabase::Remove>;
    database_.UpdatePackageList = kMember<&HiiDatabase::UpdatePackageList>;
    database_.ListPackageLists = kMember<&HiiDatabase::ListPackageLists>;
    database_.ExportPackageLists = kMember<&HiiDatabase::ExportPackageLists>;
    database_.RegisterPackageNotify = kMember<&HiiDatabase::RegisterPackageNotify>;
    database_.UnregisterPackageNotify = kMember<&HiiDatabase::UnregisterPackageNotify>;
    database_.GetPackageListHandle = kMember<&HiiDatabase::GetPackageListHandle>;
    string_.NewString = kMember<&HiiDatabase::NewString>;
    string_.GetString = kMember<&HiiDatabase::GetString>;
    string_.SetString = kMember<&HiiDatabase::SetString>;
    string_.GetLanguages = kMember<&HiiDatabase::GetLanguages>;
    // The inner call runs first and returns a new handle, on which the string protocol then joins
    // the database protocol.
    Handles::Get().Install(&string_, Handles::Get().Install(&database_));
}

// Takes the same path as a driver's call, so listeners are told and duplicates are refused. The
// handle is null after a refusal.
EFI_HII_HANDLE HiiDatabase::Add(const Bytes& list, EFI_HANDLE driver) {
    EFI_HII_HANDLE handle = nullptr;
    if (EFI_ERROR(NewPackageList(list.data(), driver, &handle))) Violation("the test's package list was refused");
    return handle;
}

void HiiDatabase::Update(EFI_HII_HANDLE handle, const Bytes& list) {
    if (EFI_ERROR(UpdatePackageList(handle, list.data()))) Violation("the test's package list was refused");
}

// The pointer stays good while other lists come and go, because lists_ is a linked list.
HiiDatabase::PackageList* HiiDatabase::Find(EFI_HII_HANDLE handle) {
    const auto found = std::ranges::find(lists_, handle, &PackageList::handle);
    return found == lists_.end() ? nullptr : &*found;
}

void HiiDatabase::Announce(const PackageList& list, const Bytes& package, size_t change) {
    // Goes over a copy, so a listener may register or unregister from inside its call. One that is
    // unregistered midway is still called in this round.
    for (const Listener& listener : std::vector(listeners_)) {
        // The change must be equal, not just overlap, so a registration hears of a single kind of
        // change.
        if (listener.packageType != TypeOf(package) || listener.changes != change) continue;
        Bytes copy = package;  // Valid only during the call.
        listener.function(TypeOf(package), nullptr, reinterpret_cast<EFI_HII_PACKAGE_HEADER*>(copy.data()), list.handle,
                          change);
    }
}

// Each package is stored before it is announced, so a listener that calls back finds it in the
// list.
void HiiDatabase::AddPackages(PackageList& list, const std::vector<Bytes>& packages, size_t change) {
    for (const Bytes& package : packages) {
        if (TypeOf(package) == EFI_HII_PACKAGE_STRINGS) {
            list.tables.push_back(*StringTable::Parse(package));
        } else {
            list.packages.push_back(package);
        }
        Announce(list, package, change);
    }
}

// Listeners are told before anything is erased, so they can still read what is about to go.
void HiiDatabase::RemovePackages(PackageList& list, uint8_t type) {
    const auto goes = [&](const Bytes& package) { return type == EFI_HII_PACKAGE_TYPE_ALL || TypeOf(package) == type; };
    for (const Bytes& package : PackagesOf(list)) {
        if (goes(package)) Announce(list, package, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
    }
    std::erase_if(list.packages, goes);
    // Under EFI_HII_PACKAGE_TYPE_ALL the tables stay, which is enough for Remove, as it drops the
    // whole list next.
    if (type == EFI_HII_PACKAGE_STRINGS) list.tables.clear();
}

EFI_STATUS HiiDatabase::NewPackageList(const void* list, EFI_HANDLE driver, EFI_HII_HANDLE* handle) {
    if (!list || !handle) return EFI_INVALID_PARAMETER;
    std::optional<std::vector<Bytes>> packages = SplitPackages(list);
    // Two drivers may publish the same GUID, but one driver may not do so twice.
    const auto isSame = [&](const PackageList& other) { return other.guid == GuidOf(list) && other.driver == driver; };
    if (!packages || std::ranges::any_of(lists_, isSame)) return EFI_INVALID_PARAMETER;
    // A null handle would make Find search every handle and return some other device's path, so a
    // list without a driver skips the lookup.
    if (const auto* path = driver ? Handles::Get().Find<EFI_DEVICE_PATH_PROTOCOL>(driver) : nullptr) {
        packages->push_back(HiiPackage(EFI_HII_PACKAGE_DEVICE_PATH, PathBytes(path)));
    }
    // The list is in place before its packages are announced, so that listeners can use its
    // handle. The caller's handle is written only afterwards.
    PackageList& added = lists_.emplace_back(PackageList{NewToken(), GuidOf(list), driver});
    AddPackages(added, *packages, EFI_HII_DATABASE_NOTIFY_NEW_PACK);
    *handle = added.handle;
    return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::Remove(EFI_HII_HANDLE handle) {
    PackageList* list = Find(handle);
    if (!list) return EFI_NOT_FOUND;
    RemovePackages(*list, EFI_HII_PACKAGE_TYPE_ALL);
    lists_.remove_if([&](const PackageList& other) { return other.handle == handle; });
    return EFI_SUCCESS;
}

void HiiDatabase::NumberApart(EFI_HII_HANDLE handle, const char* language) {
    PackageList* list = Find(handle);
    StringTable* table = list ? TableOf(*list, language) : nullptr;
    if (!table) return Violation("no such language in the package list");
    // From then on NewString puts no blanks into this language, and SetString refuses ids that it
    // lacks.
    table->numbersApart = true;
}

EFI_STATUS HiiDatabase::UpdatePackageList(EFI_HII_HANDLE handle, const void* update) {
    const std::optional<std::vector<Bytes>> packages = update ? SplitPackages(update) : std::nullopt;
    if (!packages) return EFI_INVALID_PARAMETER;
    PackageList* list = Find(handle);
    if (!list) return EFI_NOT_FOUND;
    ++packageUpdates;
    // Each type is removed once, before anything is added. With packages of types 4, 4 and 2, the
    // old ones of types 2 and 4 go and all three new ones stay. Types that the update lacks are
    // left alone, but a single string package replaces the strings of every language.
    std::set<uint8_t> types;
    for (const Bytes& package : *packages) types.insert(TypeOf(package));
    for (const uint8_t type : types) RemovePackages(*list, type);
    AddPackages(*list, *packages, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
    return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::ListPackageLists(uint8_t type, const EFI_GUID* guid, size_t* size, EFI_HII_HANDLE* handles) {
    if (!size || (*size && !handles) || (type == EFI_HII_PACKAGE_TYPE_GUID) != (guid != nullptr))
        return EFI_INVALID_PARAMETER;
    Bytes found;
    for (const PackageList& list : lists_) {
        if (Holds(list, type)) Append(found, BytesOf(reinterpret_cast<uintptr_t>(list.handle)));
    }
    return found.empty() ? EFI_NOT_FOUND : CopyOut(found, size, handles);
}

EFI_STATUS HiiDatabase::ExportPackageLists(EFI_HII_HANDLE handle, size_t* size, void* buffer) {
    // Counted before the checks, so failed calls and calls that only ask for the size count too.
    ++exports;
    if (!size || (*size && !buffer)) return EFI_INVALID_PARAMETER;
    // A null handle exports every list.
    if (handle && !Find(handle)) return EFI_NOT_FOUND;
    if (failExports) return EFI_OUT_OF_RESOURCES;
    Bytes exported;
    for (const PackageList& list : lists_) {
        if (handle && list.handle != handle) continue;
        const std::vector<Bytes> packages = PackagesOf(list);
        // Listeners are told before the buffer size is looked at, so a call that only asks for the
        // size announces the export as well.
        for (const Bytes& package : packages) Announce(list, package, EFI_HII_DATABASE_NOTIFY_EXPORT_PACK);
        Append(exported, HiiPackageList(list.guid, packages));
    }
    return CopyOut(exported, size, buffer);
}

EFI_STATUS HiiDatabase::RegisterPackageNotify(uint8_t type, const EFI_GUID* guid, Notify function, size_t changes,
                                              EFI_HANDLE* handle) {
    if (!handle || !function || (type == EFI_HII_PACKAGE_TYPE_GUID) != (guid != nullptr)) return EFI_INVALID_PARAMETER;
    *handle = NewToken();
    listeners_.push_back({*handle, type, function, changes});
    return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::UnregisterPackageNotify(EFI_HANDLE handle) {
    const auto matches = [&](const Listener& listener) { return listener.handle == handle; };
    // The number erased decides the status: zero means that the handle was unknown.
    return std::erase_if(listeners_, matches) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS HiiDatabase::GetPackageListHandle(EFI_HII_HANDLE handle, EFI_HANDLE* driver) {
    // Unknown handles are counted too.
    ++driverLookups[handle];
    const PackageList* list = Find(handle);
    if (!list || !driver) return EFI_INVALID_PARAMETER;
    *driver = list->driver;
    return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::NewString(EFI_HII_HANDLE handle, uint16_t* id, const char* language, const char16_t*,
                                  const char16_t* text, const void*) {
    if (!handle || !id || !language || !text) return EFI_INVALID_PARAMETER;
    PackageList* list = Find(handle);
    if (!list) return EFI_NOT_FOUND;
    // One more id would wrap to 0, which GetString and SetString reject.
    if (LastIdOf(*list) == UINT16_MAX) return EFI_OUT_OF_RESOURCES;
    *id = LastIdOf(*list) + 1;
    // The counters come after the checks, so refused calls leave them alone.
    ++stringWrites;
    ++newStrings;
    ++writesIn[language];
    ++writesTo[handle];
    // Remembered now, because the table exists by the time the new package is announced.
    const bool madeLanguage = !TableOf(*list, language);
    if (madeLanguage) list->tables.push_back({language, {}});
    // The other languages get a blank, which keeps the ids of all of them in step.
    for (StringTable& table : list->tables) {
        if (table.Speaks(language)) {
            table.strings[*id] = text;
        } else if (!table.numbersApart) {
            table.strings[*id] = u"";
        }
    }
    // A string in a language that the list lacked makes a string package, which is told as any new package is.
    if (madeLanguage) Announce(*list, TableOf(*list, language)->ToPackage(), EFI_HII_DATABASE_NOTIFY_NEW_PACK);
    return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::GetString(const char* language, EFI_HII_HANDLE handle, uint16_t id, char16_t* text,
                                  size_t* size, const void*) {
    if (!language || !handle || id == 0 || !size || (*size && !text)) return EFI_INVALID_PARAMETER;
    ++readsOf[{handle, id}];
    PackageList* list = Find(handle);
    if (!list) return EFI_NOT_FOUND;
    const auto hasIt = [&](const StringTable& table) { return table.strings.contains(id); };
    if (const StringTable* table = TableOf(*list, language); table && hasIt(*table)) {
        return CopyOut(BytesOfText(table->strings.at(id)), size, text);
    }
    // Tells a missing translation from a missing string. If only English has id 5, asking for it
    // in French gives EFI_INVALID_LANGUAGE, while an id that no language has gives EFI_NOT_FOUND.
    // A blank counts as present and is returned as an empty text.
    return std::ranges::any_of(list->tables, hasIt) ? EFI_INVALID_LANGUAGE : EFI_NOT_FOUND;
}

EFI_STATUS HiiDatabase::SetString(EFI_HII_HANDLE handle, uint16_t id, const char* language, const char16_t* text,
                                  const void*) {
    if (!handle || id == 0 || !language || !text) return EFI_INVALID_PARAMETER;
    PackageList* list = Find(handle);
    StringTable* table = list ? TableOf(*list, language) : nullptr;
    // The limit is the highest id in any language, so with a last id of 9, id 10 is refused. Below
    // it, a language numbered in step may lack the id and gains it here. An unknown list also ends
    // up here, as its table is null, and is never dereferenced.
    if (!table || id > LastIdOf(*list) || (table->numbersApart && !table->strings.contains(id))) return EFI_NOT_FOUND;
    ++stringWrites;
    ++writesIn[language];
    ++writesTo[handle];
    // Compared as views, which compile here: the fuzzers' copies of the string's own members trace each character.
    if (const auto held = table->strings.find(id);
        held != table->strings.end() && std::u16string_view(held->second) == std::u16string_view(text))
        ++unchangedWrites;
    table->strings[id] = text;
    return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::GetLanguages(EFI_HII_HANDLE handle, char* languages, size_t* size) {
    ++languageReads;
    if (!handle || !size || (*size && !languages)) return EFI_INVALID_PARAMETER;
    const PackageList* list = Find(handle);
    if (!list || list->tables.empty()) return EFI_NOT_FOUND;
    std::string codes;
    // Gives the codes in table order, such as "en-US;fr-FR", with no separator at either end.
    for (const StringTable& table : list->tables) codes += (codes.empty() ? "" : ";") + table.language;
    return CopyOut(BytesOfText(codes), size, languages);
}

}  // namespace sim
