#include <dvrlink.h>
#include <gmock/gmock.h>

#include <cstring>
#include <future>

#include "support/sockets.h"

namespace dvrlink::test {
namespace {

const std::string kStart =
    "<?xml version=\xA1\xB0"
    "1.0\xA1\xB1 encoding=\xA1\xB0"
    "utf-8\xA1\xB1?>\r\n<DeviceMessage>\r\n";
const std::string kEnd = "</DeviceMessage>\r\n";
const Bytes kUntouched(248, 0xEE);

std::string Element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">\r\n";
}

std::string Device(const std::string& id) {
    return "<Device>\r\n" + Element("DeviceID", id) + Element("DeviceIP", "192.0.2.7") +
           Element("WebPort", "80") + Element("MediaPort", "34567") + Element("MobilePort", "34599") +
           Element("UPNPWebPort", "8080") + Element("UPNPMediaPort", "8081") +
           Element("UPNPMobilePort", "8082") + Element("UserName", "admin") + Element("Password", "secret") +
           "</Device>\r\n";
}

Bytes DeviceBytes(const std::string& id) {
    return Concat({ByteWriter().Text(id, 64).Text("192.0.2.7", 64).Take(),
                   Words({80, 34567, 34599, 8080, 8081, 8082}),
                   ByteWriter().Text("admin", 64).Text("secret", 32).Take()});
}

Bytes Reply(const std::string& text, uint8_t result = 1) {
    return ByteWriter().Zeros(15).U8(result).Raw(ToBytes(text)).Take();
}

/// A query under way against a server of its own, without NET_SDK_Init. It has room for three records.
class Query {
public:
    explicit Query(const std::string& name = "cam", uint32_t byUserName = 0, int32_t first = 0,
                   const std::string& server = kLoopback)
        : count(first) {
        query_ = {.byUserName = byUserName, .port = listener_.Port()};
        server.copy(query_.server, sizeof(query_.server));
        name.copy(query_.name, sizeof(query_.name));
        std::memset(records_, kUntouched.front(), sizeof(records_));
        result_ = std::async(std::launch::async,
                             [this] { return NET_SDK_GetDDNSInfo(&query_, records_, 3, &count); });
    }

    TcpConnection& Server() {
        if (!connection_ && !(connection_ = listener_.Accept())) {
            throw std::runtime_error("the library did not connect");
        }
        return *connection_;
    }

    Bytes ReceiveRequest() {
        const Bytes header = Server().Receive(16);
        return Concat({header, Server().Receive(header.at(10) << 8 | header.at(11))});
    }

    /// False when the call is still waiting for more.
    bool Ends(Milliseconds timeout) const { return result_.wait_for(timeout) == std::future_status::ready; }
    DvrBool Result() { return result_.get(); }
    Bytes Record(size_t index) const { return RecordBytes(records_[index]); }

    DvrBool AnswerAndClose(ByteView reply) {
        ReceiveRequest();
        Server().Send(reply);
        Server().Close();
        return Result();
    }

    int32_t count;

private:
    TcpListener listener_;
    std::unique_ptr<TcpConnection> connection_;
    DdnsQuery query_{};
    DdnsDeviceRecord records_[4]{};
    std::future<DvrBool> result_;
};

/// Well short of the 10 seconds after which any call ends.
constexpr Milliseconds kBeforeTheTimeout{8000};

TEST(Ddns, SendsItsRequestByteForByte) {
    const auto request = [](uint8_t kind, const std::string& line) {
        const Bytes text = ToBytes(kStart + line + kEnd);
        const auto high = static_cast<uint8_t>(text.size() >> 8);
        const auto low = static_cast<uint8_t>(text.size());
        return Concat({Bytes{0, 0, 0, 201, 0, 0, 0x04, kind, 0, 0, high, low, 0, 0, 0, 0}, text});
    };
    Query byUser("alice", 2, 0, "localhost");
    EXPECT_EQ(byUser.ReceiveRequest(), request(0x14, "<UserName >alice</UserName >\r\n"));
    byUser.Server().Close();

    const std::string longest(1024 - request(0x12, Element("DeviceID", "")).size(), 'd');
    Query byId(longest);
    EXPECT_EQ(byId.ReceiveRequest(), request(0x12, Element("DeviceID", longest)));
    byId.Server().Close();

    Query tooLong(longest + "d");
    EXPECT_TRUE(tooLong.Ends(kBeforeTheTimeout));
    EXPECT_EQ(tooLong.Result(), 0);
}

TEST(Ddns, ReadsAReplyInPiecesUpToItsClosingTag) {
    Query query;
    query.ReceiveRequest();
    const Bytes reply = Reply(kStart + Device("one") + Device("two") + "</DeviceMessage>");
    size_t sent = 0;
    for (const size_t cut : {size_t{13}, size_t{16}, size_t{200}, reply.size() - 1}) {
        query.Server().Send(ReadBytes(reply, sent, cut - sent));
        sent = cut;
        ASSERT_FALSE(query.Ends(Milliseconds(20))) << cut;
    }
    query.Server().Send(ReadBytes(reply, sent));
    EXPECT_TRUE(query.Ends(kBeforeTheTimeout));
    EXPECT_EQ(query.Result(), 1);
    EXPECT_EQ(query.count, 2);
    EXPECT_EQ(query.Record(0), DeviceBytes("one"));
    EXPECT_EQ(query.Record(1), DeviceBytes("two"));
    EXPECT_TRUE(query.Server().WaitClosed());
}

TEST(Ddns, FillsFromTheFirstIndexUpToTheCapacity) {
    Query query("cam", 0, 1);
    EXPECT_EQ(query.AnswerAndClose(Reply(kStart + Device("a") + Device("b") + Device("c") + kEnd)), 1);
    EXPECT_EQ(query.count, 3);
    EXPECT_EQ(query.Record(0), kUntouched);
    EXPECT_EQ(query.Record(1), DeviceBytes("a"));
    EXPECT_EQ(query.Record(2), DeviceBytes("b"));
    EXPECT_EQ(query.Record(3), kUntouched);
}

TEST(Ddns, TakesEachValueFromItsOwnDevice) {
    const std::string odd = "<Device></DeviceIP><DeviceIP>cut" + Element("DeviceID", std::string(70, 'i')) +
                            Element("WebPort", "0080x") + Element("MediaPort", "") +
                            Element("Password", std::string(32, 'p'));
    const std::string cutShort = Device("last").substr(0, 50);
    Query query;
    EXPECT_EQ(query.AnswerAndClose(Reply(kStart + odd + Device("whole") + cutShort)), 1);
    EXPECT_EQ(query.count, 3);
    EXPECT_EQ(query.Record(0), ByteWriter()
                                   .Text(std::string(63, 'i'), 128)
                                   .U32(80)
                                   .PadTo(216)
                                   .Text(std::string(31, 'p'), 32)
                                   .Take());
    EXPECT_EQ(query.Record(1), DeviceBytes("whole"));
    EXPECT_EQ(query.Record(2), ByteWriter().Text("last", 248).Take());
}

TEST(Ddns, StopsReadingAReplyThatNeverEnds) {
    Query query;
    query.ReceiveRequest();
    query.Server().Send(Reply(kStart + Device("near") + std::string(102400, ' ') + Device("far")));
    EXPECT_TRUE(query.Ends(kBeforeTheTimeout));
    EXPECT_EQ(query.Result(), 1);
    EXPECT_EQ(query.count, 1);
}

TEST(Ddns, FailsWithoutAnAcceptingReply) {
    for (const Bytes& reply : {Reply(kStart + Device("a") + kEnd, 0), Bytes(), Bytes(15, 1)}) {
        Query query;
        EXPECT_EQ(query.AnswerAndClose(reply), 0);
        EXPECT_EQ(query.count, 0);
        EXPECT_EQ(query.Record(0), kUntouched);
    }
}

TEST(Ddns, RefusesBadArgumentsWithoutAsking) {
    TcpListener server;
    DdnsQuery query{.port = server.Port()};
    std::strcpy(query.server, kLoopback);
    DdnsDeviceRecord record{};
    int32_t count = 0;
    int32_t negative = -1;
    EXPECT_EQ(NET_SDK_GetDDNSInfo(nullptr, &record, 1, &count), 0);
    EXPECT_EQ(NET_SDK_GetDDNSInfo(&query, nullptr, 1, &count), 0);
    EXPECT_EQ(NET_SDK_GetDDNSInfo(&query, &record, 1, nullptr), 0);
    EXPECT_EQ(NET_SDK_GetDDNSInfo(&query, &record, 1, &negative), 0);
    EXPECT_EQ(server.Accept(Milliseconds(0)), nullptr);

    query.port = 0;
    EXPECT_EQ(NET_SDK_GetDDNSInfo(&query, &record, 1, &count), 0);
}

}  // namespace
}  // namespace dvrlink::test
