/*
 * Plays a device driver that hands a form set to the HII database and answers the browser's
 * requests from a store in memory. Text and the form set builders collect strings and opcodes, and
 * Publish or Update packs both into one package list. From then on the browser calls in through
 * the config access protocol: ExtractConfig and RouteConfig turn `store` into configuration
 * strings and back by way of the routing protocol, and Callback notes the call before the test's
 * handler sees it.
 */
#include "tests/support/form_driver.h"

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/print.h"
#include "platform/uefi/protocols/form_browser.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/firmware/handles.h"
#include "tests/sim/firmware/hii_database.h"
#include "tests/sim/firmware/pool.h"
#include "tests/sim/firmware/read_refusals.h"

namespace {

EFI_HII_CONFIG_ROUTING_PROTOCOL* Routing() { return sim::Handles::Get().Find<EFI_HII_CONFIG_ROUTING_PROTOCOL>(); }
EFI_FORM_BROWSER2_PROTOCOL* Browser() { return sim::Handles::Get().Find<EFI_FORM_BROWSER2_PROTOCOL>(); }

}  // namespace

FormDriver::FormDriver(uint8_t number) : guid("7E57F0A5-1C3B-4D69-9A20-5B8E4C71D300"_guid) {
    guid.Data4[7] = number;
    access_.ExtractConfig = sim::kMethod<&FormDriver::ExtractConfig>;
    access_.RouteConfig = sim::kMethod<&FormDriver::RouteConfig>;
    access_.Callback = sim::kMethod<&FormDriver::Callback>;
}

// Ids count from one and the list starts with the language's name, so the first text gets id 2.
// The same text added twice gets two ids.
uint16_t FormDriver::Text(const std::u16string& text) {
    strings_.push_back(text);
    return static_cast<uint16_t>(strings_.size());
}

ifr::Opcodes FormDriver::FormSet(const std::u16string& title, const ifr::Opcodes& forms) {
    return ifr::FormSet(guid, Text(title), {ifr::VarStore(guid, "Store", static_cast<uint16_t>(store.size())), forms});
}

ifr::Opcodes FormDriver::FormSetOfEveryKind(const std::u16string& title) {
    using namespace ifr;
    // Made ahead of the title, so on a fresh driver this is id 2 and the title id 3. It serves as
    // a number to convert, a message, a default and the name of the question in store 2.
    const uint16_t text = Text(u"12");
    return FormSet(
        title,
        {NameValueStore(guid, 2),
         Form(1, 0,
              {Rule(1, EqIdVal(1, 1)),
               OneOf({.id = 1}, 1, {SuppressIf(Op(EFI_IFR_RULE_REF_OP, {1}), Option(0, 1, 2)), Default(0, 1, 2)}),
               GrayOutIf({StringRef(text), Op(EFI_IFR_TO_UINT_OP)},
                         {String({.id = 2}, 4, Default(0, EFI_IFR_TYPE_STRING, text)), Ref(2),
                          NoSubmitIf(text, Op(EFI_IFR_THIS_OP))}),
               CheckBox({.id = 5, .offset = 3}), Date({.id = 6, .offset = 4}, 0), Password({.id = 7, .offset = 8}, 4),
               InconsistentIf(text, {Number(3), Number(4), Op(EFI_IFR_ADD_OP), Op(EFI_IFR_NOT_OP)})}),
         StandardFormMap(2, 0,
                         {OrderedList({.id = 3}, 2, Option(0, 0, 1)), Ref(guid, 1, 1),
                          Numeric({.id = 4, .offset = text, .varStore = 2}, 0, DefaultExpression(0, Number(3)))})});
}

// The handle comes first because both the protocol and the package list are tied to it. The
// protocol is installed by address, so the driver must outlive its use by the browser.
void FormDriver::Publish(const ifr::Opcodes& formSet) {
    handle_ = sim::Handles::Get().InstallPath(sim::Path({sim::VendorNode(guid)}));
    sim::Handles::Get().Install<EFI_HII_CONFIG_ACCESS_PROTOCOL>(&access_, handle_);
    hiiHandle = sim::HiiDatabase::Get().Add(PackageList(formSet), handle_);
}

// Sends the whole string list again. As texts are only appended, ids used by the earlier form set
// keep their meaning.
void FormDriver::Update(const ifr::Opcodes& formSet) {
    sim::HiiDatabase::Get().Update(hiiHandle, PackageList(formSet));
}

void FormDriver::Remove() { sim::HiiDatabase::Get().Remove(hiiHandle); }

void FormDriver::WithdrawConfigAccess() { sim::Handles::Get().Remove(EFI_HII_CONFIG_ACCESS_PROTOCOL::kGuid, handle_); }

std::string FormDriver::BrowserData() const {
    // The first call offers no room and learns the size in bytes: 22 bytes make eleven characters,
    // the terminator among them.
    size_t size = 0;
    EFI_STATUS status = Browser()->BrowserCallback(Browser(), &size, nullptr, true, nullptr, nullptr);
    std::u16string results(size / sizeof(char16_t), 0);
    if (status == EFI_BUFFER_TOO_SMALL)
        status = Browser()->BrowserCallback(Browser(), &size, results.data(), true, nullptr, nullptr);
    return EFI_ERROR(status) ? StatusToName(status) : sim::ToUtf8(results.c_str());
}

EFI_STATUS FormDriver::SetBrowserData(std::u16string results) const {
    // The size counts the terminator, so "A" is sent as four bytes.
    size_t size = (results.size() + 1) * sizeof(char16_t);
    return Browser()->BrowserCallback(Browser(), &size, results.data(), false, &guid, u"Store");
}

sim::Bytes FormDriver::PackageList(const ifr::Opcodes& formSet) const {
    return sim::HiiPackageList(
        guid, {sim::HiiStringPackage("en-US", strings_), sim::HiiPackage(EFI_HII_PACKAGE_FORMS, formSet.bytes)});
}

namespace {

std::u16string LowerHex(std::span<const uint8_t> bytes) {
    std::string text;
    for (const uint8_t byte : bytes) text += sim::Printf("%02x", byte);
    return sim::ToUtf16(text);
}

// Four digits a character, so "Store" becomes 00530074006f00720065.
std::u16string NameHex(std::u16string_view name) {
    std::string text;
    for (const char16_t character : name) text += sim::Printf("%04x", character);
    return sim::ToUtf16(text);
}

}  // namespace

bool FormDriver::KnowsHeader(const char16_t* request) const {
    if (!storeName) return true;
    const std::u16string_view text(request);
    const size_t name = text.find(u"&NAME=");
    // Six is the length of "&NAME=". If no further '&' follows, the count is huge and substr stops
    // at the end of the text.
    return name != text.npos && text.substr(name + 6, text.find(u'&', name + 6) - name - 6) == NameHex(*storeName);
}

// WIDTH is hexadecimal: the default sixteen bytes give 10.
std::u16string FormDriver::WholeStoreRequest() const {
    return u"GUID=" + LowerHex(BytesOf(guid)) + u"&NAME=" + NameHex(storeName.value_or(u"Store")) + u"&PATH=" +
           LowerHex(sim::Path({sim::VendorNode(guid)})) +
           sim::ToUtf16(sim::Printf("&OFFSET=0&WIDTH=%zx", store.size()));
}

EFI_STATUS FormDriver::ExtractConfig(const char16_t* request, const char16_t** progress, char16_t** results) {
    *progress = request;
    requests.push_back(request ? sim::ToUtf8(request) : "");
    // The driver's own store may fail to read, as a variable may.
    if (sim::RefusesRead([&] { return "store " + requests.back(); })) return EFI_DEVICE_ERROR;
    if (EFI_ERROR(extractStatus)) return extractStatus;
    if (request == nullptr) {
        const std::u16string whole = WholeStoreRequest();
        // The progress would point into `whole`, which ends with this call, so it goes to a local
        // and the caller's pointer stays null.
        const char16_t* reached = nullptr;
        return Routing()->BlockToConfig(Routing(), whole.c_str(), store.data(), store.size(), results, &reached);
    }
    if (!KnowsHeader(request)) return EFI_NOT_FOUND;
    if (!reply) return Routing()->BlockToConfig(Routing(), request, store.data(), store.size(), results, progress);
    *results = sim::Pool::Get().Duplicate(request + *reply);
    return EFI_SUCCESS;
}

EFI_STATUS FormDriver::RouteConfig(const char16_t* configuration, const char16_t** progress) {
    *progress = configuration;
    // With a reply set, the store is left as it is and the test's status is the whole answer.
    if (EFI_ERROR(routeStatus) || reply) return routeStatus;
    if (!KnowsHeader(configuration)) return EFI_NOT_FOUND;
    size_t size = store.size();
    return Routing()->ConfigToBlock(Routing(), configuration, store.data(), &size, progress);
}

EFI_STATUS FormDriver::Callback(EFI_BROWSER_ACTION action, uint16_t questionId, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                                EFI_BROWSER_ACTION_REQUEST* request) {
    Call call{action, questionId, type, value, value->u64};
    // Stored before the handler runs, so the record holds the number as it came and no request,
    // whatever the handler changes.
    calls.push_back(call);
    const EFI_STATUS status = onCallback ? onCallback(call) : EFI_SUCCESS;
    *request = call.request;
    return status;
}
