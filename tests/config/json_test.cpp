#include <string>

#include "config/config_fixture.h"

namespace dvrlink::test {
namespace {

class JsonRead : public ConfigFixture {
protected:
    ~JsonRead() override { NET_SDK_Free(reply_); }

    int32_t Get(ConfigDevice& device, const char* uri, const char* body, uint32_t wait = 1) {
        NET_SDK_Free(std::exchange(reply_, nullptr));
        return NET_SDK_GetDevConfigEx(device.Login(), uri, body, &reply_, &length_, wait);
    }

    char* reply_ = nullptr;
    uint32_t length_ = 0;
};

TEST_F(JsonRead, SendsOneLineAndHandsOverTheReply) {
    const std::pair<const char*, std::string> bodies[] = {
        {nullptr, "null"}, {"", "null"}, {"{ \"b\": [1, 2], \"a\": true }", R"({"a":true,"b":[1,2]})"}};
    ConfigDevice device;
    device.Answer(2026, ToBytes("{\"x\":1}"));
    for (const auto& [body, sent] : bodies) {
        ASSERT_EQ(Get(device, "/a/\"b\"", body), 1);
        EXPECT_EQ(length_, 7u);
        EXPECT_STREQ(reply_, "{\"x\":1}");
        const std::string line = "{\"body\":" + sent + R"(,"method":"GET","uri":"/a/\"b\""})" + "\n";
        EXPECT_EQ(device.TakeRequest().body, Concat({Words({device.kFirstSession, 0, kAll}), ToBytes(line)}));
    }
}

TEST_F(JsonRead, FailsWithoutAReplyBuffer) {
    ConfigDevice device;
    EXPECT_EQ(Get(device, nullptr, "{}"), -10002);
    EXPECT_EQ(NET_SDK_GetDevConfigEx(device.Login(), "/a", "{}", nullptr, &length_, 1), -10002);
    device.Refuse(2026, 107);
    EXPECT_EQ(Get(device, "/a", "{}"), -11300);
    EXPECT_EQ(reply_, nullptr);

    EXPECT_EQ(Get(device, "/a", "{"), 0);
    EXPECT_EQ(Get(device, "/a", (std::string(5000, '[') + std::string(5000, ']')).c_str()), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11300);
    EXPECT_EQ(device.Count(2026), 1u);

    EXPECT_EQ(Get(device, "/a", "{}", kNoWait), 1);
    EXPECT_EQ(reply_, nullptr);
    device.WaitFor(2026, 1);
}

}  // namespace
}  // namespace dvrlink::test
