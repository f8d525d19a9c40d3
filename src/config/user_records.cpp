#include "config/user_records.h"

#include <cstddef>

#include "config/config_commands.h"
#include "config/rights.h"
#include "dvrlink/users.h"
#include "foundation/crypto/md5.h"
#include "foundation/os/text.h"

namespace dvrlink {
namespace {

using Text = char[32];
using RightNames = decltype(DvrUserGroup::rights);

/// On the wire a group is its rights and two texts. A user is its rights, three texts, the password, a
/// gap in the current layout, and two flag words.
struct UserLayout {
    RightTable rights;
    size_t userGap;

    size_t GroupSize() const { return rights.WireSize() + 2 * sizeof(Text); }
    size_t UserSize() const { return rights.WireSize() + 4 * sizeof(Text) + userGap + 2 * sizeof(uint32_t); }
};

constexpr UserLayout kLegacyLayout{kRightTable32, 0};
constexpr UserLayout kCurrentLayout{kRightTable64, 84};

/// A list of groups or users is a count and always this many records.
constexpr uint32_t kListCapacity = 32;

/// Appends fields to a body, and remembers whether every text fitted.
class BodyWriter {
public:
    void Rights(const RightTable& table, const RightNames& names, uint32_t count) {
        const MutableByteSpan set = Zeros(table.WireSize());
        for (const Text& name : Slice(std::span<const Text>(names), 0, count)) {
            table.Grant(set, FieldText(AsBytes(name)));
        }
    }

    void Utf8(const Text& text) {
        const std::string utf8 = AnsiToUtf8(FieldText(AsBytes(text)));
        fits_ = fits_ && utf8.size() <= sizeof(Text);
        Plain(utf8);
    }

    void Plain(std::string_view text) { SetFieldText(Zeros(sizeof(Text)), text); }
    void Raw(const Text& field) { Append(body_, AsBytes(field)); }
    void Word(uint32_t word) { Append(body_, AsBytes(word)); }

    MutableByteSpan Zeros(size_t count) {
        body_.resize(body_.size() + count);
        return MutableByteSpan(body_).last(count);
    }

    std::optional<ByteVector> Finish() { return fits_ ? std::optional(std::move(body_)) : std::nullopt; }

private:
    ByteVector body_;
    bool fits_ = true;
};

void AddGroup(BodyWriter& body, const DvrUserGroup& group, const UserLayout& layout) {
    body.Rights(layout.rights, group.rights, group.rightCount);
    body.Utf8(group.name);
    body.Utf8(group.secondText);
}

void ModifyGroup(BodyWriter& body, const DvrUserGroupChange& change, const UserLayout& layout) {
    AddGroup(body, change.group, layout);
    body.Utf8(change.leadingText);
}

void DeleteGroup(BodyWriter& body, const DvrUserGroup& group, const UserLayout&) {
    body.Utf8(group.secondText);
}

void WriteRightsAndTexts(BodyWriter& body, const DvrUserAccount& user, const UserLayout& layout) {
    body.Rights(layout.rights, user.rights, user.rightCount);
    body.Utf8(user.name);
    body.Utf8(user.secondText);
    body.Utf8(user.thirdText);
}

void WriteFlags(BodyWriter& body, const DvrUserAccount& user, const UserLayout& layout) {
    body.Zeros(layout.userGap);
    body.Word(user.firstFlag);
    body.Word(user.secondFlag);
}

void AddUser(BodyWriter& body, const DvrUserAccount& user, const UserLayout& layout) {
    if (user.sendDigestWord) {
        body.Word(user.digestWord);
    }
    WriteRightsAndTexts(body, user, layout);
    if (user.sendDigestWord && user.digestWord == 0) {
        body.Raw(user.password);
    } else {
        body.Plain(MD5Encrypt(FieldText(AsBytes(user.password))));
    }
    WriteFlags(body, user, layout);
}

void ModifyUser(BodyWriter& body, const DvrUserAccountChange& change, const UserLayout& layout) {
    WriteRightsAndTexts(body, change.user, layout);
    // A current device is sent zeros in place of the password and the flags.
    static constexpr DvrUserAccount kBlank{};
    const DvrUserAccount& rest = &layout == &kLegacyLayout ? change.user : kBlank;
    body.Raw(rest.password);
    WriteFlags(body, rest, layout);
    body.Utf8(change.leadingText);
}

void DeleteUser(BodyWriter& body, const DvrUserAccount& user, const UserLayout&) {
    body.Utf8(user.thirdText);
}

void WriteUserTexts(BodyWriter& body, const DvrUserTexts& texts, const UserLayout&) {
    body.Word(texts.word);
    body.Utf8(texts.firstText);
    body.Plain(FieldText(AsBytes(texts.secondText)));
    body.Plain(FieldText(AsBytes(texts.thirdText)));
}

template <typename HostRecord>
std::optional<ByteVector> Build(void (*write)(BodyWriter&, const HostRecord&, const UserLayout&),
                                ByteSpan data, const UserLayout& layout) {
    const std::optional<HostRecord> record = Load<HostRecord>(data);
    if (!record) {
        return std::nullopt;
    }
    BodyWriter body;
    write(body, *record, layout);
    return body.Finish();
}

/// Takes the fields of a device's record in order.
class RecordReader {
public:
    explicit RecordReader(ByteSpan record) : rest_(record) {}

    /// Returns how many there are.
    uint32_t Rights(const RightTable& table, RightNames& names) {
        uint32_t count = 0;
        for (const std::string& name : table.Decode(Take(table.WireSize()))) {
            SetFieldText(AsMutableBytes(names[count++]), name);
        }
        return count;
    }

    void Utf8(Text& text) { SetFieldText(AsMutableBytes(text), Utf8ToAnsi(FieldText(Take(sizeof(Text))))); }
    void Raw(Text& field) { CopyBytes(AsMutableBytes(field), Take(sizeof(Text))); }
    bool Flag() { return Load<uint32_t>(Take(sizeof(uint32_t))).value_or(0) != 0; }

    ByteSpan Take(size_t count) {
        const ByteSpan taken = Slice(rest_, 0, count);
        rest_ = Slice(rest_, count);
        return taken;
    }

private:
    ByteSpan rest_;
};

DvrUserGroup ReadGroup(RecordReader& record, const UserLayout& layout) {
    DvrUserGroup group{};
    group.rightCount = record.Rights(layout.rights, group.rights);
    record.Utf8(group.name);
    record.Utf8(group.secondText);
    return group;
}

DvrUserAccount ReadUser(RecordReader& record, const UserLayout& layout) {
    DvrUserAccount user{};
    user.rightCount = record.Rights(layout.rights, user.rights);
    record.Utf8(user.name);
    record.Utf8(user.secondText);
    record.Utf8(user.thirdText);
    record.Raw(user.password);
    record.Take(layout.userGap);
    user.firstFlag = record.Flag();
    user.secondFlag = record.Flag();
    return user;
}

/// Fills a count and the array that follows it; false when the list is not in this layout.
template <typename HostRecord>
bool ConvertList(HostRecord (*read)(RecordReader&, const UserLayout&), size_t recordSize, ByteSpan list,
                 const UserLayout& layout, MutableByteSpan out) {
    if (list.size() != sizeof(uint32_t) + kListCapacity * recordSize) {
        return false;
    }
    const uint32_t count = std::min(*Load<uint32_t>(list), kListCapacity);
    Store(out, 0, count);
    RecordReader records(list.subspan(sizeof(count)));
    for (size_t i = 0; i < count; ++i) {
        Store(out, sizeof(count) + i * sizeof(HostRecord), read(records, layout));
    }
    return true;
}

bool ConvertRights(ByteSpan list, const UserLayout& layout, MutableByteSpan userConfig) {
    if (list.size() != layout.rights.WireSize()) {
        return false;
    }
    RightNames names{};
    Store(userConfig, offsetof(DvrUserConfig, rightCount), RecordReader(list).Rights(layout.rights, names));
    Store(userConfig, offsetof(DvrUserConfig, rights), names);
    return true;
}

bool ConvertAs(const UserLayout& layout, uint16_t command, ByteSpan list, MutableByteSpan userConfig) {
    switch (command) {
    case kCmdGetRights:
        return ConvertRights(list, layout, userConfig);
    case kCmdGetGroups:
        return ConvertList(ReadGroup, layout.GroupSize(), list, layout,
                           Slice(userConfig, offsetof(DvrUserConfig, groupCount)));
    case kCmdGetUsers:
        return ConvertList(ReadUser, layout.UserSize(), list, layout,
                           Slice(userConfig, offsetof(DvrUserConfig, userCount)));
    default:
        return false;
    }
}

}  // namespace

std::optional<ByteVector> BuildUserBody(uint16_t command, ByteSpan data, const DeviceTraits& device) {
    const UserLayout& layout = device.IsLegacy() ? kLegacyLayout : kCurrentLayout;
    switch (command) {
    case kCmdAddGroup:
        return Build(AddGroup, data, layout);
    case kCmdModifyGroup:
        return Build(ModifyGroup, data, layout);
    case kCmdDeleteGroup:
        return Build(DeleteGroup, data, layout);
    case kCmdAddUser:
        return Build(AddUser, data, layout);
    case kCmdModifyUser:
        return Build(ModifyUser, data, layout);
    case kCmdDeleteUser:
        return Build(DeleteUser, data, layout);
    case kCmdUserTexts:
        return Build(WriteUserTexts, data, layout);
    default:
        return std::nullopt;
    }
}

SdkErrorCode ConvertUserConfig(uint16_t command, ByteSpan list, MutableByteSpan userConfig) {
    const bool converted = list.empty() || ConvertAs(kCurrentLayout, command, list, userConfig) ||
                           ConvertAs(kLegacyLayout, command, list, userConfig);
    return converted ? NET_SDK_NOERROR : NET_SDK_FAILED;
}

}  // namespace dvrlink
