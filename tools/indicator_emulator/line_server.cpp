// The control lines of the emulated port on a local socket.
#include "line_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace emulator {
namespace {

// DTR and RTS are the outputs the program drives. Only their changes are reported through say and
// preceded by a note.
bool IsOutput(const std::string& line) {
    return line == "DTR" || line == "RTS";
}

} // namespace

const std::vector<std::string>& LineServer::LineNames() {
    static const std::vector<std::string> names{"DTR", "RTS", "CTS", "DSR", "RLSD"};
    return names;
}

LineServer::LineServer(std::function<void(const std::string&)> say, std::function<std::string()> note)
    : say_(std::move(say)), note_(std::move(note)) {
    for (const auto& n : LineNames())
        state_[n] = false;
}

LineServer::~LineServer() {
    Close();
}

bool LineServer::Open(const std::string& path, std::string& error) {
    sockaddr_un addr{};
    // sun_path must also hold the terminating NUL copied below, so the path must be at least one
    // byte shorter than the array.
    if (path.size() >= sizeof addr.sun_path) {
        error = "the socket path " + path + " is too long";
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the path counts as a non-socket and is
    // left alone. A leftover socket is unlinked because bind fails on an existing path.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = path + " exists and is not a socket; not replaced";
            return false;
        }
        ::unlink(path.c_str());
    }
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0) {
        error = "cannot listen at " + path + ": " + std::strerror(errno);
        ::close(listen_);
        listen_ = -1;
        return false;
    }
    ::fcntl(listen_, F_SETFL, ::fcntl(listen_, F_GETFL) | O_NONBLOCK);
    path_ = path;
    return true;
}

void LineServer::Close() {
    for (auto& c : clients_)
        if (c.fd >= 0)
            ::close(c.fd);
    clients_.clear();
    if (listen_ >= 0) {
        ::close(listen_);
        listen_ = -1;
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            ::unlink(path_.c_str());
    }
}

// Handle relies on this layout: the listener first, then one entry per client in the order of
// clients_.
void LineServer::AddPollFds(std::vector<pollfd>& fds) const {
    if (listen_ >= 0)
        fds.push_back({listen_, POLLIN, 0});
    for (const auto& c : clients_)
        fds.push_back({c.fd, POLLIN, 0});
}

void LineServer::Handle(const std::vector<pollfd>& fds, std::size_t first) {
    if (listen_ < 0)
        return;
    // The clients polled are those present when the list was made; new ones wait for the next round.
    const std::size_t polled = std::min(clients_.size(), fds.size() > first ? fds.size() - first - 1 : 0);
    for (std::size_t i = 0; i < polled; ++i)
        if (fds[first + 1 + i].revents & (POLLIN | POLLHUP | POLLERR))
            Read(clients_[i]);
    // Clients dropped during the loop keep fd -1 so indices stay aligned with fds, and they are
    // removed only afterwards. Accept runs last, so new clients are appended after the erase.
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.fd < 0; }),
                   clients_.end());
    if (fds[first].revents & POLLIN)
        Accept();
}

void LineServer::Accept() {
    for (;;) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // The reference is taken after push_back because a reallocation would invalidate an
        // earlier one. The new client gets the note first, then all five lines in LineNames order,
        // such as "DTR 0" through "RLSD 0".
        clients_.push_back(Client{fd, {}, {}});
        Client& c = clients_.back();
        if (note_) {
            const std::string note = note_();
            if (!note.empty())
                SendTo(c, note + "\n");
        }
        std::string all;
        for (const auto& n : LineNames())
            all += n + (state_[n] ? " 1\n" : " 0\n");
        SendTo(c, all);
    }
}

void LineServer::Read(Client& c) {
    char buf[512];
    for (;;) {
        // Reads until the socket is drained. EINTR retries, EAGAIN ends the burst, and a zero read
        // (peer closed) or any other error drops the client.
        const ssize_t n = ::read(c.fd, buf, sizeof buf);
        if (n > 0) {
            c.inbox.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        Drop(c); // end of stream or a broken connection
        return;
    }
    std::size_t nl;
    // Only complete lines are handled. A trailing CR is stripped so CRLF senders work, and a
    // partial line stays in inbox for the next read.
    while ((nl = c.inbox.find('\n')) != std::string::npos) {
        std::string message = c.inbox.substr(0, nl);
        c.inbox.erase(0, nl + 1);
        if (!message.empty() && message.back() == '\r')
            message.pop_back();
        Apply(c, message);
    }
    // A client that never ends its line gets no say.
    if (c.inbox.size() > 4096)
        c.inbox.clear();
}

void LineServer::Apply(Client& c, const std::string& message) {
    const std::size_t blank = message.find(' ');
    if (blank == std::string::npos)
        return;
    const std::string line = message.substr(0, blank);
    const std::string value = message.substr(blank + 1);
    // Unknown names, including the server's own notes such as "WEIGHT ...", and values other than
    // exactly "0" or "1" are ignored.
    if (state_.find(line) == state_.end() || (value != "0" && value != "1"))
        return;
    const bool on = value == "1";
    if (IsOutput(line)) {
        // This client keeps at most one entry per output: "DTR 1" adds it and "DTR 0" removes it.
        // Inputs a client sets are not recorded.
        auto& r = c.raised;
        r.erase(std::remove(r.begin(), r.end(), line), r.end());
        if (on)
            r.push_back(line);
    }
    Set(line, on);
}

void LineServer::Drop(Client& c) {
    ::close(c.fd);
    c.fd = -1;
    // A port that closes lets its outputs fall, as a real one does on hang-up.
    const auto raised = c.raised;
    c.raised.clear();
    // Each line falls even if another client raised it too, since state_ holds one value per line.
    // The dropped client is skipped by SendTo because its fd is already -1.
    for (const auto& line : raised)
        Set(line, false);
}

void LineServer::Set(const std::string& line, bool on) {
    auto it = state_.find(line);
    // An unchanged value sends nothing, so a repeated "DTR 1" is broadcast only once.
    if (it == state_.end() || it->second == on)
        return;
    it->second = on;
    // For an output, the note goes out before the change, so listeners see the weight that held
    // when the line moved.
    if (IsOutput(line)) {
        if (note_) {
            const std::string note = note_();
            if (!note.empty())
                Broadcast(note + "\n");
        }
        if (say_)
            say_("line " + line + (on ? " 1" : " 0"));
    }
    Broadcast(line + (on ? " 1\n" : " 0\n"));
}

bool LineServer::Get(const std::string& line) const {
    const auto it = state_.find(line);
    return it != state_.end() && it->second;
}

void LineServer::SendTo(Client& c, const std::string& text) {
    if (c.fd < 0)
        return;
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. Client sockets are
        // non-blocking, so a full buffer returns EAGAIN and reaches the close branch.
        const ssize_t n = ::send(c.fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A client that does not read (its buffer full) or is gone loses its place.
            ::close(c.fd);
            c.fd = -1;
            return;
        }
    }
}

void LineServer::Broadcast(const std::string& text) {
    for (auto& c : clients_)
        SendTo(c, text);
}

} // namespace emulator
