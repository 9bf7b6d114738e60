#include "engine/core/forms/question_parser.h"

#include <algorithm>

#include "engine/core/forms/table_editing.h"
#include "platform/uefi/private/form_extensions.h"

namespace {

constexpr uint16_t kStandardDefaultId = 0;
constexpr uint16_t kManufacturingDefaultId = 0x20;
constexpr uint32_t kRefreshStepsPerSecond = 5;
constexpr uint32_t kLongestRefreshPeriod = 255;
constexpr size_t kMaxExtraDefaults = 255;

struct ExtraDefault {
    uint16_t id;
    std::vector<uint8_t> value;
};

// Values of any length; they are cut or padded to `width` when the record is made.
struct Defaults {
    size_t width = 0;
    std::vector<uint8_t> manufacturing;
    std::vector<uint8_t> standard;
    std::vector<ExtraDefault> extra;
    bool hasExpression = false;
};

// What the question takes in its varstore.
size_t StorageWidth(const Opcode* question) {
    if (question->OpCode != EFI_IFR_ORDERED_LIST_OP) return GetQuestionWidth(question);
    const Opcode* option = FindInScope(question, EFI_IFR_ONE_OF_OPTION_OP);
    const uint8_t type = option != nullptr ? OpcodeAs<EFI_IFR_ONE_OF_OPTION>(option).Type : 0;
    return OpcodeAs<EFI_IFR_ORDERED_LIST>(question).MaxContainers *
           (type <= EFI_IFR_TYPE_NUM_SIZE_64 ? IfrTypeWidth(type) : 1);
}

// The width that a DEFAULT is brought to; 0 when its type decides. A text's default is a string id.
size_t OwnDefaultWidth(const Opcode* question) {
    const bool isText = question->OpCode == EFI_IFR_STRING_OP || question->OpCode == EFI_IFR_PASSWORD_OP;
    return isText ? 0 : StorageWidth(question);
}

// The value that ends an option or a DEFAULT; empty when it has none, or only an expression that is no constant.
std::vector<uint8_t> ReadIfrDefaultValue(const Opcode* opcode, uint8_t type, size_t offset) {
    if (type == EFI_IFR_TYPE_BUFFER) return OpcodeField(opcode, offset, opcode->Length - offset);
    if (type != EFI_IFR_TYPE_OTHER) return OpcodeField(opcode, offset, IfrTypeWidth(type));

    if (!opcode->Scope || NextOpcode(opcode)->OpCode != EFI_IFR_VALUE_OP) return {};
    const Opcode* constant = NextOpcode(NextOpcode(opcode));
    if (constant->OpCode < EFI_IFR_UINT8_OP || constant->OpCode > EFI_IFR_UINT64_OP) return {};
    if (NextOpcode(constant)->OpCode != EFI_IFR_END_OP) return {};  // Only the first operand of an expression.
    return OpcodeField(constant, sizeof(Opcode),
                       IfrTypeWidth(static_cast<uint8_t>(constant->OpCode - EFI_IFR_UINT8_OP)));
}

void ReadCheckBoxDefaults(const Opcode* checkBox, Defaults& defaults) {
    const uint8_t flags = OpcodeAs<EFI_IFR_CHECKBOX>(checkBox).Flags;
    if ((flags & (EFI_IFR_CHECKBOX_DEFAULT | EFI_IFR_CHECKBOX_DEFAULT_MFG)) == 0) return;
    defaults.width = 1;
    defaults.standard.assign(1, (flags & EFI_IFR_CHECKBOX_DEFAULT) != 0);
    defaults.manufacturing.assign(1, (flags & EFI_IFR_CHECKBOX_DEFAULT_MFG) != 0);
}

void ReadOptionDefault(const Opcode* opcode, Defaults& defaults) {
    const auto& option = OpcodeAs<EFI_IFR_ONE_OF_OPTION>(opcode);
    if ((option.Flags & (EFI_IFR_OPTION_DEFAULT | EFI_IFR_OPTION_DEFAULT_MFG)) == 0) return;
    const std::vector<uint8_t> value = ReadIfrDefaultValue(opcode, option.Type, sizeof option);
    defaults.width = value.size();
    if ((option.Flags & EFI_IFR_OPTION_DEFAULT) != 0) defaults.standard = value;
    if ((option.Flags & EFI_IFR_OPTION_DEFAULT_MFG) != 0) defaults.manufacturing = value;
}

void ReadDefaultOpcode(const Opcode* opcode, size_t ownWidth, Defaults& defaults) {
    const auto& declared = OpcodeAs<EFI_IFR_DEFAULT>(opcode);
    std::vector<uint8_t> value = ReadIfrDefaultValue(opcode, declared.Type, sizeof declared);
    if (declared.Type == EFI_IFR_TYPE_OTHER && value.empty()) {
        defaults.hasExpression = true;
    } else {
        defaults.width = ownWidth != 0 ? ownWidth : value.size();
        if (opcode->Scope && declared.Type > EFI_IFR_TYPE_BUFFER) {
            defaults.hasExpression = true;
        } else if (declared.DefaultId == kStandardDefaultId) {
            defaults.standard = value;
        } else if (declared.DefaultId == kManufacturingDefaultId) {
            defaults.manufacturing = value;
        }
    }
    if (defaults.extra.size() < kMaxExtraDefaults) defaults.extra.push_back({declared.DefaultId, std::move(value)});
}

void ReadQuestionHeader(CONTROL_INFO& control, VarStoreMap& varStores) {
    const Opcode* question = control.question;
    const auto& header = OpcodeAs<EFI_IFR_QUESTION_HEADER>(question);
    control.questionId = header.QuestionId;
    if ((header.Flags & EFI_IFR_FLAG_READ_ONLY) != 0) control.flags |= CONTROL_FLAG_READ_ONLY;
    if ((header.Flags & EFI_IFR_FLAG_CALLBACK) != 0) control.flags |= CONTROL_FLAG_CALLBACK;
    if ((header.Flags & EFI_IFR_FLAG_RESET_REQUIRED) != 0) control.flags |= CONTROL_FLAG_RESET_REQUIRED;
    if (question->OpCode != EFI_IFR_REF_OP) {
        control.variableIndex = varStores.GetQuestionVariable(question, StorageWidth(question));
    }

    const bool isDateOrTime = question->OpCode == EFI_IFR_DATE_OP || question->OpCode == EFI_IFR_TIME_OP;
    if (isDateOrTime && (OpcodeAs<EFI_IFR_DATE>(question).Flags & EFI_QF_STORAGE) == EFI_QF_STORAGE_TIME) {
        SetRefreshPeriod(control, kRefreshStepsPerSecond);
    }
}

Defaults ParseQuestionScope(CONTROL_INFO& control, bool onStandardMap) {
    Defaults defaults;
    if (control.question->OpCode == EFI_IFR_CHECKBOX_OP) ReadCheckBoxDefaults(control.question, defaults);
    const size_t ownWidth = OwnDefaultWidth(control.question);

    for (const Opcode* opcode : OpcodesInScope(control.question)) {
        switch (opcode->OpCode) {
        case EFI_IFR_ONE_OF_OPTION_OP: ReadOptionDefault(opcode, defaults); break;
        case EFI_IFR_DEFAULT_OP: ReadDefaultOpcode(opcode, ownWidth, defaults); break;
        case EFI_IFR_LOCKED_OP: control.flags |= CONTROL_FLAG_READ_ONLY; break;
        case EFI_IFR_REFRESH_ID_OP: control.flags |= CONTROL_FLAG_REFRESH_EVENT; break;
        case EFI_IFR_REFRESH_OP:
            SetRefreshPeriod(control, OpcodeAs<EFI_IFR_REFRESH>(opcode).RefreshInterval * kRefreshStepsPerSecond);
            break;
        case EFI_IFR_VARSTORE_DEVICE_OP:
            if (control.devicePathToken == 0) {
                control.devicePathToken = OpcodeAs<EFI_IFR_VARSTORE_DEVICE>(opcode).DevicePath;
            }
            break;
        case EFI_IFR_VALUE_OP:
        case EFI_IFR_READ_OP:
        case EFI_IFR_WRITE_OP:
            if (onStandardMap) control.flags |= CONTROL_FLAG_VALUE_EXPRESSIONS;
            break;
        default: break;
        }
    }
    if (defaults.hasExpression) control.flags |= CONTROL_FLAG_DEFAULT_EXPRESSION;
    return defaults;
}

void StoreDefaults(const Defaults& defaults, std::span<uint8_t> area) {
    const auto put = [&](std::span<const uint8_t> value, size_t width) {
        std::copy_n(value.begin(), std::min(value.size(), width), area.begin());
        area = area.subspan(width);
    };
    put(defaults.manufacturing, defaults.width);
    put(defaults.standard, defaults.width);
    for (const ExtraDefault& extra : defaults.extra) {
        put(std::bit_cast<std::array<uint8_t, sizeof extra.id>>(extra.id), sizeof extra.id);
        put(extra.value, defaults.width);
    }
}

}  // namespace

CONTROL_INFO* ParseQuestion(CONTROL_INFO control, VarStoreMap& varStores, bool onStandardMap) {
    ReadQuestionHeader(control, varStores);
    const Defaults defaults = ParseQuestionScope(control, onStandardMap);
    control.defaultWidth = control.recordDefaultWidth = static_cast<uint16_t>(defaults.width);
    control.extraDefaultCount = static_cast<uint8_t>(defaults.extra.size());

    CONTROL_INFO* record = ReuseOrAppendControl(control);
    if (record != nullptr) StoreDefaults(defaults, DefaultsArea(*record));
    return record;
}

CONTROL_TYPE GetCheckBoxType(const Opcode* checkBox) {
    for (const Opcode* opcode : OpcodesInScope(checkBox)) {
        if (opcode->OpCode == EFI_IFR_GUID_OP && OpcodeAs<EFI_IFR_GUID>(opcode).Guid.Get() == CheckBoxExtensionGuid) {
            return CONTROL_TYPE_CHECKBOX_GUID;
        }
    }
    return CONTROL_TYPE_CHECKBOX;
}

void SetRefreshPeriod(CONTROL_INFO& control, uint32_t period) {
    control.flags = (control.flags & ~CONTROL_FLAG_REFRESH_PERIOD_MASK) | std::min(period, kLongestRefreshPeriod) << 8;
}
