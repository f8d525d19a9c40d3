#pragma once

#include <windows.h>

#include <stdexcept>

namespace dvrlink::test {

/// While it lives, no other holder of the same name runs in any process of the Wine session: the processes of
/// one Wine server share their named objects. A holder that ended without letting go passes the turn on.
class SessionTurn {
public:
    explicit SessionTurn(const wchar_t* name) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
        const DWORD waited = mutex_ ? WaitForSingleObject(mutex_, INFINITE) : WAIT_FAILED;
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            throw std::runtime_error("cannot take a turn in the session");
        }
    }
    ~SessionTurn() {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    SessionTurn(const SessionTurn&) = delete;
    SessionTurn& operator=(const SessionTurn&) = delete;

private:
    const HANDLE mutex_;
};

}  // namespace dvrlink::test
