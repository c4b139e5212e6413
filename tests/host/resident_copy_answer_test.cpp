// Asking the resident copy of this terminal, from the other side: no socket is no
// answer, and only a whole, well-formed answer to its own call, from its own user,
// is taken.
#include "host/socket/terminal_socket.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/socket/socket_exchange.hpp"
#include "host/socket_testing.hpp"

namespace {

using host_testing::nobody;
using host_testing::ScratchDir;

TEST(ResidentCopyAnswer, NoneWhereNoSocketIs) {
    ScratchDir dir;
    EXPECT_FALSE(host::ask_resident_copy_at(dir.at("pts-0").c_str(), 0x2F, {0xABCD}));
    EXPECT_FALSE(host::ask_resident_copy_at(("/" + std::string(120, 'x')).c_str(), 0x2F, {0xABCD}));
}

// A socket that answers however the case says: the client must take only a
// whole, well-formed answer to its own call from its own user.
enum class Reply { Echo, Half, WrongMagic, OtherInterrupt, Silence };
struct ResponderCase {
    const char* what;
    uid_t user;
    Reply reply;
    bool answered;
};
const ResponderCase responder_cases[] = {
    {"an echo", 0, Reply::Echo, true},  // a request read back is a well-formed answer
    {"an echo from another user", nobody, Reply::Echo, false},
    {"half an answer", 0, Reply::Half, false},
    {"a wrong magic", 0, Reply::WrongMagic, false},
    {"an answer for another interrupt", 0, Reply::OtherInterrupt, false},
    {"silence", 0, Reply::Silence, false},
};

// In a child: listens at `path` as `user`, says so on `ready`, answers one connection.
[[noreturn]] void respond(const char* path, uid_t user, Reply reply, int ready) {
    ::alarm(10);
    if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(1);
    sockaddr_un address;
    host::socket_address(path, address);
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0)
        ::_exit(2);
    if (::write(ready, "r", 1) != 1) ::_exit(3);
    int fd = ::accept(listener, nullptr, nullptr);
    std::uint8_t request[64];
    ssize_t n = ::recv(fd, request, 23, MSG_WAITALL);
    if (n == 23) {
        if (reply == Reply::WrongMagic) request[0] = 'X';
        if (reply == Reply::OtherInterrupt) request[5] = 0x21;
        std::size_t size = reply == Reply::Half ? 11 : 23;
        if (reply != Reply::Silence) ::send(fd, request, size, MSG_NOSIGNAL);
    }
    while (::recv(fd, request, sizeof request, 0) > 0) {
    }
    ::_exit(0);
}

TEST(ResidentCopyAnswer, TakenOnlyWholeWellFormedAndFromOurOwnUser) {
    for (const ResponderCase& c : responder_cases) {
        SCOPED_TRACE(c.what);
        if (c.user != 0 && ::geteuid() != 0) continue;
        ScratchDir dir;
        uid_t user = c.user == 0 ? ::geteuid() : c.user;
        ASSERT_EQ(::chown(dir.path().c_str(), user, user), 0);
        std::string path = dir.at("pts-0");
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) respond(path.c_str(), c.user, c.reply, ready[1]);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);

        constexpr pc::Registers regs{0xABCD, 1, 2, 3, 4, 5, 6, 7, true};
        auto answer = host::ask_resident_copy_at(path.c_str(), 0x2F, regs, 500);
        EXPECT_EQ(answer.has_value(), c.answered);
        if (answer) {
            EXPECT_EQ(*answer, regs);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace
