// The control lines of the emulated port, served on a local socket beside the terminal's link (a
// pseudo-terminal has no modem lines of its own).
#pragma once

#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <vector>

namespace emulator {

// Text protocol, one message a line: "<LINE> <0|1>" with LINE one of DTR, RTS (driven by the program) and CTS,
// DSR, RLSD (inputs of the program). Every change is sent to every client; a new client first gets the state
// of all five lines. Other lines are ignored, so the server may add notes of its own ("WEIGHT 24000", the weight
// on the scale when an output changes, for a camera that writes it on its pictures).
class LineServer {
public:
    static const std::vector<std::string>& LineNames();

    // say: where each change of DTR or RTS is reported ("line DTR 1"); note: a text sent before an output
    // change and to a new client (empty: nothing).
    LineServer(std::function<void(const std::string&)> say, std::function<std::string()> note);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    // Listens at path; a stale socket there is replaced, any other file is not.
    bool Open(const std::string& path, std::string& error);
    void Close();

    // The descriptors to watch (appended to fds), and their results handled after poll().
    void AddPollFds(std::vector<pollfd>& fds) const;
    void Handle(const std::vector<pollfd>& fds, std::size_t first);

    // Sets a line (the emulator's own inputs, or any line from a client) and tells every client when it changed.
    void Set(const std::string& line, bool on);
    bool Get(const std::string& line) const;

private:
    struct Client {
        int fd = -1;
        std::string inbox;
        std::vector<std::string> raised; // outputs this client switched on, dropped when it leaves
    };
    void Accept();
    void Read(Client& c);
    void Apply(Client& c, const std::string& message);
    void SendTo(Client& c, const std::string& text);
    void Broadcast(const std::string& text);
    void Drop(Client& c);

    std::function<void(const std::string&)> say_;
    std::function<std::string()> note_;
    std::string path_;
    int listen_ = -1;
    std::vector<Client> clients_;
    std::map<std::string, bool> state_;
};

} // namespace emulator
