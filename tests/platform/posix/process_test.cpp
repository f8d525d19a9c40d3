// The library as a guest in a POSIX process: among many descriptors, signals and child processes.

#include <fcntl.h>
#include <sys/resource.h>

#include <csignal>
#include <thread>

#include "platform/completion_port.h"
#include "platform/file.h"
#include "platform/socket_fixture.h"
#include "platform/thread.h"
#include "support/sockets.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using platform::Socket;

using PosixProcess = SocketFixture;

std::vector<int> InheritableDescriptors() {
    std::vector<int> descriptors;
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        // The call returns 0 for an open descriptor without the close-on-exec flag. An unused
        // number gives -1 and a flagged descriptor a nonzero value, so neither is listed.
        if (fcntl(descriptor, F_GETFD) == 0) {
            descriptors.push_back(descriptor);
        }
    }
    return descriptors;
}

TEST_F(PosixProcess, SocketsWorkAboveDescriptor1024) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Raises the soft limit if it is lower. Where the hard limit is below 2048 the call fails and
    // the test is skipped.
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 2048);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        GTEST_SKIP() << "this process may not open that many descriptors";
    }
    // POSIX hands out the lowest free number, so 1100 open sockets push the next ones above 1024,
    // which is more than select can handle in its usual fixed-size set.
    std::vector<Socket> ballast(1100);
    for (Socket& socket : ballast) {
        socket = Socket::Datagram();
    }

    Connection link = Connect();
    ASSERT_GT(link.client.GetHandle(), 1024);
    link.server.Send(ToBytes("abc"));
    EXPECT_TRUE(link.client.WaitReadable(kPatienceMs));

    const auto port = platform::CompletionPort::Create();
    Bytes buffer(8);
    platform::IoOperation receive{.buffer = buffer};
    ASSERT_TRUE(port->Associate(link.client));
    ASSERT_EQ(port->Post(link.client, receive), 0);
    EXPECT_EQ(port->Wait().bytes, 3U);
}

TEST_F(PosixProcess, AChildProcessInheritsNothing) {
    const TempFolder folder;
    // What the test runner itself passed on is part of this list, so just the objects made below
    // can change it. They are all still open at the comparison.
    const std::vector<int> before = InheritableDescriptors();
    const Connection link = Connect();
    const Socket datagram = BoundDatagram();
    const auto port = platform::CompletionPort::Create();
    const auto written = platform::File::Create(folder.Path("file"));
    const auto read = platform::File::OpenForReading(folder.Path("file"));
    EXPECT_TRUE(written && read);
    EXPECT_EQ(InheritableDescriptors(), before);
}

TEST_F(PosixProcess, LibraryThreadsLeaveSignalsToTheHost) {
    const auto isBlocked = [](int signal) {
        sigset_t mask;
        // With a null set the call changes nothing and merely reads the mask.
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        return sigismember(&mask, signal) == 1;
    };
    const auto thread = platform::Thread::Start([&] {
        EXPECT_TRUE(isBlocked(SIGTERM));
        // A memory fault is raised on the thread that caused it, so it must remain open to a
        // handler of the host.
        EXPECT_FALSE(isBlocked(SIGSEGV));
    });
    thread->Join(platform::kWaitForever);
    // Starting the thread must not leave the caller's own mask changed.
    EXPECT_FALSE(isBlocked(SIGTERM));
}

TEST_F(PosixProcess, SignalHandlersNeitherEndNorRestartAWait) {
    struct sigaction interrupt {};
    struct sigaction previous {};
    // The flags stay zero, so without SA_RESTART a signal makes a blocking call return early.
    interrupt.sa_handler = [](int) {};
    sigaction(SIGUSR1, &interrupt, &previous);

    Connection link = Connect();
    // The capture is evaluated on the test's thread, so that is the one being signalled, about
    // once a millisecond. A wait that began anew after each signal would never reach its 100 ms.
    std::jthread interrupter([waiter = pthread_self()](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            pthread_kill(waiter, SIGUSR1);
            platform::SleepFor(1);
        }
    });
    const uint32_t start = platform::TickCount();
    EXPECT_FALSE(link.client.WaitReadable(100));
    EXPECT_GE(platform::TickCount() - start, 100U);

    // Assigning an empty thread requests the stop and joins. This must precede restoring the old
    // action, because a late SIGUSR1 with the default action would end the process.
    interrupter = {};
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST_F(PosixProcess, AListenerGetsItsPortBackWhileOldConnectionsLinger) {
    // The temporary listener closes at the end of this statement and leaves its port free for the
    // rounds below.
    const uint16_t port = Listener(At(kLoopback)).LocalEndpoint().value().port;
    for (int round = 0; round < 2; ++round) {
        Socket listener = Listener(At(kLoopback, port));
        // The server's side closes first, so the lingering TCP state stays on the listener's port
        // when the second round binds it.
        Connect(listener).server.Close();
    }
}

// To hear broadcasts it is bound to the wildcard underneath, which must not show.
TEST_F(PosixProcess, ADatagramSocketKeepsTheAddressThatItWasBoundTo) {
    const uint16_t freePort = UdpSocket().Port();
    // Holds the same port number on another loopback address; the bind below must succeed beside
    // it.
    const UdpSocket neighbour("127.0.0.8", freePort);
    Socket socket = Socket::Datagram();
    ASSERT_TRUE(socket.Bind(At("127.0.0.7", neighbour.Port())) && socket.SetNonBlocking());
    EXPECT_EQ(socket.LocalEndpoint().value().AddressText(), "127.0.0.7");

    UdpSocket peer;
    Bytes ping = ToBytes("ping");
    platform::IoOperation send{
        .kind = platform::IoOperation::Kind::SendTo, .buffer = ping, .peer = At(kLoopback, peer.Port())};
    // A wildcard socket would let the system choose the source address, so the bound one has to be
    // given with each datagram. The direct send and the posted one are both checked for it.
    EXPECT_EQ(socket.SendTo(ping, send.peer).bytes, 4U);
    EXPECT_EQ(peer.Receive().value().sender.address, "127.0.0.7");

    const auto port = platform::CompletionPort::Create();
    ASSERT_TRUE(port->Associate(socket));
    ASSERT_EQ(port->Post(socket, send), 0);
    EXPECT_EQ(port->Wait().bytes, 4U);
    EXPECT_EQ(peer.Receive().value().sender.address, "127.0.0.7");
}

}  // namespace
}  // namespace dvrlink::test
