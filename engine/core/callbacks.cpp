#include "engine/core/callbacks.h"

#include <algorithm>
#include <utility>

#include "engine/boot/security/passwords.h"
#include "engine/core/action_requests.h"
#include "engine/core/driver_strings.h"
#include "engine/core/form_browser.h"
#include "engine/core/graphical_setup.h"
#include "engine/core/hii_protocols.h"
#include "engine/core/hii_strings.h"
#include "engine/core/package_changes.h"
#include "engine/core/questions.h"
#include "engine/core/setup_tables.h"
#include "engine/core/support.h"
#include "engine/core/values/config_strings.h"
#include "engine/core/variable_cache.h"

bool gInDriverCallback = false;
bool gCallbackActive = false;
uint64_t gCurrentBrowserAction = 0;
uint32_t gCurrentPageIndex = 2;

namespace {

// Each is empty when none is kept.
std::vector<uint8_t> gOldQuestionValue;
std::vector<uint8_t> gNewQuestionValue;
std::vector<uint8_t> gUnstoredQuestionValue;

CallbackContext gCallbackContext;

void Wipe(std::vector<uint8_t>& value) {
    WipeMemory(value.data(), value.size());
    value.clear();
}

bool HasCallback(const CONTROL_INFO& control) { return (control.flags & CONTROL_FLAG_CALLBACK) != 0; }

std::optional<EFI_BROWSER_ACTION> BrowserActionOf(ENGINE_ACTION action) {
    switch (action) {
    case ENGINE_ACTION_CHANGING: return EFI_BROWSER_ACTION_CHANGING;
    case ENGINE_ACTION_RETRIEVE: return EFI_BROWSER_ACTION_RETRIEVE;
    case ENGINE_ACTION_FORM_OPEN: return EFI_BROWSER_ACTION_FORM_OPEN;
    case ENGINE_ACTION_FORM_CLOSE: return EFI_BROWSER_ACTION_FORM_CLOSE;
    case ENGINE_ACTION_DEFAULT_STANDARD: return EFI_BROWSER_ACTION_DEFAULT_STANDARD;
    case ENGINE_ACTION_DEFAULT_MANUFACTURING: return EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING;
    }
    return std::nullopt;
}

uint8_t ValueTypeOf(const Opcode* question) {
    switch (question->OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return OpcodeAs<EFI_IFR_NUMERIC>(question).Flags & EFI_IFR_NUMERIC_SIZE;
    case EFI_IFR_CHECKBOX_OP: return EFI_IFR_TYPE_BOOLEAN;
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_STRING_OP: return EFI_IFR_TYPE_STRING;
    case EFI_IFR_REF_OP: return EFI_IFR_TYPE_REF;
    case EFI_IFR_DATE_OP: return EFI_IFR_TYPE_DATE;
    case EFI_IFR_TIME_OP: return EFI_IFR_TYPE_TIME;
    case EFI_IFR_ORDERED_LIST_OP: return EFI_IFR_TYPE_BUFFER;
    default: return EFI_IFR_TYPE_OTHER;
    }
}

// One question's value on its way to the driver and back. It takes over the kept values, so that a callback which
// causes another does not share them, and leaves no password behind.
class QuestionExchange {
public:
    explicit QuestionExchange(const CONTROL_INFO& control);
    ~QuestionExchange();
    QuestionExchange(const QuestionExchange&) = delete;
    QuestionExchange& operator=(const QuestionExchange&) = delete;

    // Reads the new value and puts the kept old one back into the cache. A value that cannot be read is not sent.
    EFI_STATUS Prepare();
    EFI_STATUS Send(uint16_t questionId, EFI_BROWSER_ACTION action);
    // Writes the value, as the driver left it, into the cache.
    void Commit();

private:
    EFI_IFR_TYPE_VALUE& Value() { return *reinterpret_cast<EFI_IFR_TYPE_VALUE*>(exchanged_.data()); }
    void Store(std::span<const uint8_t> value);
    void CommitText();

    // A copy: an action request may take down the page that owns the caller's.
    const CONTROL_INFO control_;
    const uint8_t type_;
    const bool isPassword_;
    std::vector<uint8_t> old_ = std::exchange(gOldQuestionValue, {});
    std::vector<uint8_t> typed_ = std::exchange(gNewQuestionValue, {});
    std::vector<uint8_t> unstored_ = std::exchange(gUnstoredQuestionValue, {});
    std::vector<uint8_t> value_;      // In the question's width.
    std::vector<uint8_t> exchanged_;  // An EFI_IFR_TYPE_VALUE, or an ordered list's longer buffer.
    std::optional<BorrowedDriverString> text_;
};

QuestionExchange::QuestionExchange(const CONTROL_INFO& control)
    : control_(control),
      type_(ValueTypeOf(control.question)),
      isPassword_(control.question->OpCode == EFI_IFR_PASSWORD_OP) {}

QuestionExchange::~QuestionExchange() {
    if (isPassword_ && text_) text_->Blank();
    for (std::vector<uint8_t>* secret : {&old_, &typed_, &unstored_, &value_}) Wipe(*secret);
}

EFI_STATUS QuestionExchange::Prepare() {
    const EFI_STATUS read = ReadControlValue(control_, value_);
    const uint8_t kind = control_.question->OpCode;
    const bool sendsNoValue = kind == EFI_IFR_ACTION_OP || kind == EFI_IFR_REF_OP || !HasStorage(control_);
    if (!HasStorage(control_) && unstored_.size() == value_.size()) value_ = unstored_;
    if (isPassword_ && typed_.size() == value_.size()) {
        value_ = typed_;
    } else if (EFI_ERROR(read) && !sendsNoValue) {
        return read;
    }
    if (old_.size() == value_.size()) Store(old_);

    exchanged_.assign(std::max(sizeof(EFI_IFR_TYPE_VALUE), value_.size()), 0);
    if (type_ == EFI_IFR_TYPE_STRING) {
        std::u16string text = QuestionValueToText(value_);
        text_.emplace(control_.hiiHandle, text);
        Value().string = text_->Id();
        FreeStringSecure(text);
    } else if (control_.question->OpCode == EFI_IFR_ACTION_OP) {
        Value().u64 = OpcodeNumber(control_.question, offsetof(EFI_IFR_ACTION, QuestionConfig), sizeof(EFI_STRING_ID));
    } else {
        std::ranges::copy(value_, exchanged_.begin());
    }
    return EFI_SUCCESS;
}

EFI_STATUS QuestionExchange::Send(uint16_t questionId, EFI_BROWSER_ACTION action) {
    const ScopedCallbackContext context({control_.hiiHandle, control_.variableIndex});
    const EFI_STATUS status = CallConfigAccess(control_.hiiHandle, questionId, type_, &Value(), action);
    // A driver that handled the call may have written into the string; one that left it to the browser did not.
    if (text_ && status != EFI_UNSUPPORTED) text_->NoteText(std::nullopt);
    return status;
}

void QuestionExchange::Commit() {
    if (type_ == EFI_IFR_TYPE_STRING) return CommitText();
    Store(std::span(exchanged_).first(value_.size()));
}

void QuestionExchange::CommitText() {
    std::u16string sent = QuestionValueToText(value_);
    std::optional<std::u16string> returned = HiiGetString(control_.hiiHandle, Value().string);
    if (text_ && Value().string == text_->Id()) text_->NoteText(returned);
    const std::u16string& text = returned ? *returned : sent;

    if (!isPassword_ || !IsPasswordEncoded(control_)) {
        std::vector<uint8_t> plain = TextToQuestionValue(text, value_.size());
        Store(plain);
        Wipe(plain);
    } else if (typed_ != value_ && text == sent) {
        Store(value_);  // What was sent is the stored form already.
    } else {
        Store(EncodePassword(text.c_str(), value_.size()).Bytes());
    }
    FreeStringSecure(sent);
    if (returned) FreeStringSecure(*returned);
}

void QuestionExchange::Store(std::span<const uint8_t> value) {
    if (value.empty()) return;
    if (!HasStorage(control_)) return HoldUnstoredValue(control_, value);
    WriteQuestionValue(control_.variableIndex, GetVarStoreOffset(control_), value.size(), value.data());
}

}  // namespace

CallbackContext CurrentCallbackContext() { return gCallbackContext; }

ScopedCallbackContext::ScopedCallbackContext(CallbackContext context)
    : outer_(std::exchange(gCallbackContext, context)) {}

ScopedCallbackContext::~ScopedCallbackContext() { gCallbackContext = outer_; }

void SaveOldQuestionValue(const CONTROL_INFO* control) {
    Wipe(gOldQuestionValue);
    if (control != nullptr && HasCallback(*control)) ReadControlValue(*control, gOldQuestionValue);
}

void SaveNewQuestionValue(const CONTROL_INFO& control, std::span<const uint8_t> value) {
    Wipe(gNewQuestionValue);
    if (!HasCallback(control)) return;
    gNewQuestionValue.resize(GetQuestionWidth(control.question));
    std::copy_n(value.begin(), std::min(value.size(), gNewQuestionValue.size()), gNewQuestionValue.begin());
}

void SaveUnstoredQuestionValue(std::span<const uint8_t> value) {
    Wipe(gUnstoredQuestionValue);
    gUnstoredQuestionValue.assign(value.begin(), value.end());
}

EFI_STATUS CallConfigAccess(EFI_HII_HANDLE handle, uint16_t questionId, uint8_t type, EFI_IFR_TYPE_VALUE* value,
                            uint64_t browserAction) {
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    EFI_STATUS status = GetConfigAccess(handle, access);
    if (EFI_ERROR(status)) return status;

    EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
    {
        const ScopedFlag inDriver(gInDriverCallback);
        const ScopedFlag active(gCallbackActive);
        const uint64_t outerAction = std::exchange(gCurrentBrowserAction, browserAction);
        status = access->Callback(access, browserAction, questionId, type, value, &request);
        gCurrentBrowserAction = outerAction;
    }
    RepaintAfterDriverUi();
    if (EFI_ERROR(status)) return status;

    status = ResyncAfterCallback();
    if (request == EFI_BROWSER_ACTION_REQUEST_NONE) return status;
    ProcessActionRequest(request);
    return EFI_SUCCESS;
}

EFI_STATUS CallQuestionCallback(const CONTROL_INFO& control, uint16_t questionId, ENGINE_ACTION action) {
    const auto browserAction = BrowserActionOf(action);
    if (!browserAction) return EFI_UNSUPPORTED;
    if (control.hiiHandle == kOwnStringsHandle) return EFI_SUCCESS;
    if (action == ENGINE_ACTION_FORM_OPEN) {
        const ScopedCallbackContext context({control.hiiHandle, control.variableIndex});
        EFI_IFR_TYPE_VALUE none{.ref = {}};
        return CallConfigAccess(control.hiiHandle, questionId, EFI_IFR_TYPE_UNDEFINED, &none, *browserAction);
    }
    if (!IsQuestionOpcode(control.question)) return EFI_UNSUPPORTED;

    const bool isLink = control.question->OpCode == EFI_IFR_REF_OP;
    QuestionExchange exchange(control);
    if (const EFI_STATUS status = exchange.Prepare(); EFI_ERROR(status)) return status;
    gFormDiscarded = false;
    EFI_STATUS status = exchange.Send(questionId, *browserAction);
    const bool discarded = std::exchange(gFormDiscarded, false);
    if (isLink) return status;
    // Drivers answer EFI_UNSUPPORTED for an action that they leave to the browser, so the edit stands; many act only
    // on CHANGED.
    if (action == ENGINE_ACTION_CHANGING && status == EFI_UNSUPPORTED) status = EFI_SUCCESS;

    if ((!EFI_ERROR(status) || status == EFI_NOT_FOUND) && !discarded) exchange.Commit();
    if (action == ENGINE_ACTION_CHANGING && status == EFI_SUCCESS)
        exchange.Send(questionId, EFI_BROWSER_ACTION_CHANGED);
    return status;
}

EFI_STATUS CallQuestionCallbackOther(const CONTROL_INFO& control, uint16_t questionId) {
    if (control.hiiHandle == kOwnStringsHandle) return EFI_SUCCESS;
    const ScopedCallbackContext context({control.hiiHandle, control.variableIndex});
    EFI_IFR_TYPE_VALUE value{.ref = {}};
    value.u16 = GetPromptToken(control.question);
    return CallConfigAccess(control.hiiHandle, questionId, EFI_IFR_TYPE_OTHER, &value, EFI_BROWSER_ACTION_CHANGING);
}

void CallFormCallbacks(ENGINE_ACTION action) {
    const ScopedFlag active(gCallbackActive);
    const BrowserDataReuse reuse;
    for (std::vector<uint8_t>* kept : {&gOldQuestionValue, &gNewQuestionValue, &gUnstoredQuestionValue}) Wipe(*kept);
    for (uint32_t pageIndex = 0; pageIndex < PageCount(); ++pageIndex) {
        if (!IsPagePresent(*PageAt(pageIndex))) continue;
        for (const CONTROL_INFO* control : PageControls(pageIndex)) {
            if (HasCallback(*control)) CallQuestionCallback(*control, control->questionId, action);
        }
    }
}

EFI_STATUS SendQuestionChanged(EFI_HII_HANDLE handle, uint16_t questionId, uint64_t value) {
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    if (const EFI_STATUS status = GetConfigAccess(handle, access); EFI_ERROR(status)) return status;
    {
        const ScopedFlag inDriver(gInDriverCallback);
        EFI_IFR_TYPE_VALUE number{.ref = {}};
        number.u64 = value;
        EFI_BROWSER_ACTION_REQUEST ignored = EFI_BROWSER_ACTION_REQUEST_NONE;
        access->Callback(access, EFI_BROWSER_ACTION_CHANGED, questionId, EFI_IFR_TYPE_NUM_SIZE_64, &number, &ignored);
    }
    return ResyncAfterCallback();
}

EFI_STATUS RouteActionConfig(const CONTROL_INFO& control) {
    if (control.question == nullptr) return EFI_UNSUPPORTED;
    if (control.question->OpCode != EFI_IFR_ACTION_OP || control.question->Length != sizeof(EFI_IFR_ACTION))
        return EFI_SUCCESS;
    const std::u16string configuration =
        HiiText(control.hiiHandle, OpcodeAs<EFI_IFR_ACTION>(control.question).QuestionConfig);
    return configuration.empty() ? EFI_SUCCESS : RouteConfig(configuration);
}
