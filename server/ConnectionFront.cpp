/*
 * Runs a server's connections: one reactor thread accepts clients, reads their bytes and cuts them
 * into whole requests, and a pool of workers answers them. A connection belongs to the reactor
 * until Dispatch queues its request; while it is Busy its worker uses it, then hands it back
 * through the answered list and the wake descriptor. Connections are watched one event at a time,
 * so nothing more is read until Arm asks for it. Sweep enforces the reactor's deadlines. Run
 * serves on the calling thread until Stop is called from another.
 */
#include "server/ConnectionFront.h"

#include "server/RequestFramer.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one connection per readiness event, so that one fast sender
// cannot keep the others waiting.
constexpr std::size_t READ_PER_EVENT = 256 * 1024;
// Answer bytes gathered before they go out.
constexpr std::size_t WRITE_BUFFER = 64 * 1024;
// How often deadlines are checked.
constexpr auto SWEEP_INTERVAL = std::chrono::milliseconds(100);
// How long a refused connection is read and discarded, so that the client
// reads the refusal before the connection closes.
constexpr auto DRAIN_TIME = std::chrono::seconds(2);

const char* Reason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

void Address(const sockaddr_storage& address, std::string& text, int& port)
{
    char buffer[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, buffer, sizeof buffer);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in6.sin6_addr, buffer, sizeof buffer);
        port = ntohs(in6.sin6_port);
    }
    text = buffer;
}

// Sends all of `data` by `deadline`; false when the client does not take it.
bool SendAll(int fd, std::string_view data, Clock::time_point deadline)
{
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a client that has gone show as an error here instead of raising
        // SIGPIPE, which by default ends the process.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket is non-blocking, so a full send buffer is waited out with poll. The time
            // left is worked out anew on each pass; taking a few bytes at a time earns a client no
            // fresh allowance.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p {fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

struct ConnectionFront::Impl {
    // Idle waits for the first bytes of a request, Reading for the rest, Busy for a worker's
    // answer, and Draining discards what follows a refusal. The deadline is checked by Sweep in
    // all stages but Busy.
    enum class Stage { Idle, Reading, Busy, Draining };

    // Does not close its descriptor when destroyed; Close and the end of Run do that. The buffer
    // may hold more than one request, as a client can send the next one early.
    struct Connection {
        Connection(int f, RequestFramer::Limits limits) : fd(f), framer(limits) {}
        int fd;
        std::string remoteAddress, localAddress;
        int remotePort = 0, localPort = 0;
        std::string buffer;
        RequestFramer framer;
        Stage stage = Stage::Idle;
        Clock::time_point deadline;
        int served = 0;
        bool peerClosed = false;
        bool continueSent = false;
    };

    struct Job {
        Connection* connection;
        std::string request;
        bool last;
    };

    struct Answered {
        Connection* connection;
        bool keepOpen;
    };

    Impl(Settings s, Handler h, Refuser r) : settings(s), handler(std::move(h)), refuser(std::move(r)) {}

    Settings settings;
    Handler handler;
    Refuser refuser;

    std::atomic<bool> stopping {false};
    // Keeps a Stop on another thread from writing to a descriptor number that Run has just closed.
    std::mutex wakeMutex;
    int wakeFd = -1;

    // Reactor thread only.
    int epollFd = -1;
    ListeningSocket listener;
    bool accepting = false;
    bool acceptPaused = false;
    std::unordered_map<Connection*, std::unique_ptr<Connection>> connections;

    // Shared with the workers.
    // An idle worker waits on its own condition; the one that went idle last
    // is woken first, its thread and caches most likely still warm.
    struct Waiter {
        std::condition_variable ready;
    };
    std::mutex jobsMutex;
    std::deque<Job> jobs;
    std::vector<Waiter*> idleWorkers;
    bool workersEnd = false;
    std::vector<std::thread> workers;
    std::mutex answeredMutex;
    std::vector<Answered> answered;

    // Tags of the two descriptors that are not connections.
    char listenTag = 0, wakeTag = 0;

    RequestFramer::Limits FramerLimits() const
    {
        RequestFramer::Limits limits;
        limits.maxHeadBytes = settings.maxHeadBytes;
        limits.maxBodyBytes = settings.maxBodyBytes;
        return limits;
    }

    // Makes epoll_wait return. Outside a Run there is no descriptor and nothing happens. The
    // result of write can be ignored: if the counter is full, a wake-up is pending anyway.
    void Wake()
    {
        std::lock_guard lock(wakeMutex);
        if (wakeFd >= 0) {
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
        }
    }

    // --- workers ---

    void Work()
    {
        // Lives as long as the thread's loop. A worker that finishes a job looks at the queue
        // before it waits, so jobs queued while nobody was idle are picked up without a signal.
        Waiter self;
        while (true) {
            Job job;
            {
                std::unique_lock lock(jobsMutex);
                while (jobs.empty() && !workersEnd) {
                    idleWorkers.push_back(&self);
                    self.ready.wait(lock);
                    // Woken without a job (spuriously): still on the stack.
                    auto at = std::find(idleWorkers.begin(), idleWorkers.end(), &self);
                    if (at != idleWorkers.end())
                        idleWorkers.erase(at);
                }
                // Queued jobs are finished even after workersEnd is set; a worker leaves only when
                // the queue is empty.
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            bool keepOpen = Answer(job);
            {
                std::lock_guard lock(answeredMutex);
                // From here on the reactor may close and free the connection, so this thread must
                // not touch it again. Wake comes after the push, so that the reactor finds the
                // entry.
                answered.push_back({job.connection, keepOpen});
            }
            Wake();
        }
    }

    // Runs the handler and sends what it writes, all under one deadline set before the handler
    // starts. The connection may take another request only if the handler agrees, the whole answer
    // was sent and the job is not marked last.
    bool Answer(Job& job)
    {
        Connection& c = *job.connection;
        Clock::time_point deadline = Clock::now() + settings.requestTimeout;
        std::string out;
        bool writable = true;
        FrontExchange exchange;
        exchange.request = job.request;
        exchange.remoteAddress = c.remoteAddress;
        exchange.remotePort = c.remotePort;
        exchange.localAddress = c.localAddress;
        exchange.localPort = c.localPort;
        exchange.socket = c.fd;
        exchange.lastOnConnection = job.last;
        // Returns false once a send has failed, so that the handler can stop early. Small writes
        // are gathered: two of 40000 bytes stay below 65536 after the first and go out together as
        // 80000 after the second.
        exchange.write = [&](std::string_view data) {
            if (!writable)
                return false;
            out.append(data);
            if (out.size() >= WRITE_BUFFER) {
                writable = SendAll(c.fd, out, deadline);
                out.clear();
            }
            return writable;
        };
        // Stays false if the handler throws: part of an answer may be out already, so the
        // connection cannot carry another one.
        bool keepOpen = false;
        try {
            keepOpen = handler(exchange);
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("answering a request: ") + e.what());
        }
        if (writable && !out.empty())
            writable = SendAll(c.fd, out, deadline);
        return keepOpen && writable && !job.last;
    }

    void StopWorkers()
    {
        std::vector<Waiter*> idle;
        {
            std::lock_guard lock(jobsMutex);
            workersEnd = true;
            idle.swap(idleWorkers);
        }
        for (Waiter* w : idle)
            w->ready.notify_one();
        for (auto& w : workers)
            w.join();
        workers.clear();
    }

    // --- reactor ---

    bool Watch(int fd, void* tag, std::uint32_t events, int op)
    {
        epoll_event e {};
        e.events = events;
        e.data.ptr = tag;
        return ::epoll_ctl(epollFd, op, fd, &e) == 0;
    }

    // Asks for one more readable event; bytes that arrived in the meantime are reported at once.
    // It frees c when this fails, so callers return right after it.
    void Arm(Connection& c)
    {
        if (!Watch(c.fd, &c, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_MOD))
            Close(c);
    }

    // Frees c, so the caller must not use it afterwards. The descriptor given back may be what a
    // paused listener was waiting for, hence the last call.
    void Close(Connection& c)
    {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        connections.erase(&c);
        ResumeAccepting();
    }

    // The listener's registration is level-triggered: clients left in the backlog would otherwise
    // make epoll_wait return at once, over and over, while none could be accepted.
    void PauseAccepting()
    {
        if (accepting && !acceptPaused) {
            ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listener.Fd(), nullptr);
            acceptPaused = true;
        }
    }

    // acceptPaused is cleared only if the listener is really watched again; otherwise a later
    // Close or Sweep retries.
    void ResumeAccepting()
    {
        if (accepting && acceptPaused && Watch(listener.Fd(), &listenTag, EPOLLIN, EPOLL_CTL_ADD))
            acceptPaused = false;
    }

    void Accept()
    {
        while (accepting && !acceptPaused) {
            sockaddr_storage peer {};
            socklen_t length = sizeof peer;
            int fd = ::accept4(listener.Fd(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                // Out of descriptors or memory: the waiting clients stay in the
                // backlog until a connection closes (or the next sweep).
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    PauseAccepting();
                return;
            }
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>(fd, FramerLimits());
            Connection& c = *connection;
            Address(peer, c.remoteAddress, c.remotePort);
            sockaddr_storage local {};
            length = sizeof local;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
                Address(local, c.localAddress, c.localPort);
            c.deadline = Clock::now() + settings.keepAliveTimeout;
            // On failure the Connection is freed by its unique_ptr, but the descriptor has to be
            // closed by hand.
            if (!Watch(fd, &c, EPOLLIN | EPOLLONESHOT, EPOLL_CTL_ADD)) {
                ::close(fd);
                continue;
            }
            connections.emplace(&c, std::move(connection));
        }
    }

    void Readable(Connection& c)
    {
        char chunk[16384];
        std::size_t taken = 0;
        // The limit is checked before each read: full chunks of 16384 bytes reach 262144 after 16
        // reads. What stays in the socket is reported again once Arm is called.
        while (taken < READ_PER_EVENT) {
            ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                if (c.stage != Stage::Draining)
                    c.buffer.append(chunk, static_cast<std::size_t>(n));
                taken += static_cast<std::size_t>(n);
                continue;
            }
            if (n == 0) {
                // Only the client's sending side has ended; it may still wait for an answer, so
                // bytes already buffered are framed before anything is closed.
                c.peerClosed = true;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            Close(c);
            return;
        }
        if (c.stage == Stage::Draining) {
            if (c.peerClosed)
                Close(c);
            else
                Arm(c);
            return;
        }
        Frame(c);
    }

    // Decides what the bytes of a connection that holds no worker ask for.
    void Frame(Connection& c)
    {
        if (c.buffer.empty()) {
            if (c.peerClosed)
                Close(c);
            else
                Arm(c);
            return;
        }
        // The request's time runs from its first bytes and is not extended by later ones, so
        // sending slowly does not buy more of it.
        if (c.stage == Stage::Idle) {
            c.stage = Stage::Reading;
            c.deadline = Clock::now() + settings.requestTimeout;
        }
        RequestFramer::Verdict verdict = c.framer.Advance(c.buffer);
        switch (verdict.state) {
        case RequestFramer::State::Complete:
            Dispatch(c, verdict.length);
            return;
        case RequestFramer::State::Refused:
            Refuse(c, verdict.status);
            return;
        case RequestFramer::State::NeedMore:
            if (c.peerClosed) {
                Close(c);
                return;
            }
            // Sent once for each request, although Frame may come by here with every new piece;
            // Dispatch resets the flag.
            if (c.framer.WantsContinue() && !c.continueSent) {
                c.continueSent = true;
                constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] ssize_t n = ::send(c.fd, CONTINUE.data(), CONTINUE.size(), MSG_NOSIGNAL);
            }
            Arm(c);
            return;
        }
    }

    // Hands the first length bytes to a worker and keeps the rest for the next request. The
    // changes to c come before the job is queued, because a worker may start on it at once.
    void Dispatch(Connection& c, std::size_t length)
    {
        std::string request;
        if (length == c.buffer.size()) {
            request = std::move(c.buffer);
            c.buffer.clear();
        } else {
            request = c.buffer.substr(0, length);
            c.buffer.erase(0, length);
        }
        c.framer.Reset();
        c.continueSent = false;
        c.stage = Stage::Busy;
        // With keepAliveRequests at 1000, the thousandth request finds served at 999, and 999 + 1
        // makes it the last.
        bool last = stopping || c.peerClosed || c.served + 1 >= settings.keepAliveRequests;
        Waiter* idle = nullptr;
        {
            std::lock_guard lock(jobsMutex);
            jobs.push_back({&c, std::move(request), last});
            // The worker is taken off the list here, not when it wakes; otherwise a second job
            // queued in the meantime could signal the same one and leave another asleep.
            if (!idleWorkers.empty()) {
                idle = idleWorkers.back();
                idleWorkers.pop_back();
            }
        }
        if (idle)
            idle->ready.notify_one();
    }

    // Answers a request that is not read to its end, then reads and discards
    // what the client still sends until it closes or the drain time ends.
    void Refuse(Connection& c, int status)
    {
        Refusal refusal = refuser(status);
        std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " +
            refusal.contentType + "\r\nContent-Length: " + std::to_string(refusal.body.size()) +
            "\r\nConnection: close\r\n\r\n" + refusal.body;
        // One attempt without waiting, as the reactor must not block on a single client.
        [[maybe_unused]] ssize_t n = ::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::shutdown(c.fd, SHUT_WR);
        c.buffer.clear();
        c.buffer.shrink_to_fit();
        c.stage = Stage::Draining;
        c.deadline = Clock::now() + DRAIN_TIME;
        if (c.peerClosed)
            Close(c);
        else
            Arm(c);
    }

    void Returned(const Answered& a)
    {
        Connection& c = *a.connection;
        ++c.served;
        if (!a.keepOpen || stopping) {
            Close(c);
            return;
        }
        c.stage = Stage::Idle;
        c.deadline = Clock::now() + settings.keepAliveTimeout;
        // The next request may already lie in the buffer, and no readable event would come for it.
        Frame(c);
    }

    void Sweep()
    {
        Clock::time_point now = Clock::now();
        // Collected first, because Close erases from the map being walked. Busy connections are
        // left out: a worker still uses them and keeps its own deadline.
        std::vector<Connection*> expired;
        for (auto& [key, c] : connections)
            if (c->stage != Stage::Busy && now >= c->deadline)
                expired.push_back(key);
        for (Connection* c : expired) {
            if (c->stage == Stage::Reading)
                Refuse(*c, 408);
            else
                Close(*c);
        }
        // Covers a pause that no Close ends, such as when descriptors were used up elsewhere in
        // the process.
        ResumeAccepting();
    }

    // Runs on each turn of the loop while stopping; the accepting flag limits the listener's part
    // to the first. The flag falls before the connections close, since Close could otherwise put a
    // paused listener back. Busy connections stay until Returned closes them.
    void BeginStop()
    {
        if (accepting) {
            if (!acceptPaused)
                ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listener.Fd(), nullptr);
            listener.Close();
            accepting = false;
        }
        std::vector<Connection*> idle;
        for (auto& [key, c] : connections)
            if (c->stage != Stage::Busy)
                idle.push_back(key);
        for (Connection* c : idle)
            Close(*c);
    }

    // Returns true after a stop, once the last connection is gone, and false if epoll fails.
    // Cleaning up is left to Run in both cases.
    bool Serve()
    {
        accepting = true;
        if (!Watch(listener.Fd(), &listenTag, EPOLLIN, EPOLL_CTL_ADD) || !Watch(wakeFd, &wakeTag, EPOLLIN, EPOLL_CTL_ADD))
            return false;
        Clock::time_point nextSweep = Clock::now() + SWEEP_INTERVAL;
        epoll_event events[256];
        while (true) {
            if (stopping) {
                BeginStop();
                if (connections.empty())
                    return true;
            }
            // With no connection and no pause there is nothing for a sweep to do, so it sleeps
            // until an event. Otherwise it wakes for the next sweep; 0 is the floor because a
            // negative timeout would mean no limit.
            int timeout = connections.empty() && !acceptPaused
                ? -1
                : static_cast<int>(std::max<long long>(0,
                      std::chrono::duration_cast<std::chrono::milliseconds>(nextSweep - Clock::now()).count()));
            int n = ::epoll_wait(epollFd, events, 256, timeout);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ServerLog::Error(std::string("waiting for connections failed: ") + std::strerror(errno));
                return false;
            }
            for (int i = 0; i < n; ++i) {
                void* tag = events[i].data.ptr;
                if (tag == &listenTag) {
                    Accept();
                } else if (tag == &wakeTag) {
                    std::uint64_t count = 0;
                    // One read sets the counter back to zero, however many wake-ups it gathered.
                    // An answer pushed after the swap below brings its own wake-up and is found in
                    // a later round.
                    [[maybe_unused]] ssize_t r = ::read(wakeFd, &count, sizeof count);
                    std::vector<Answered> done;
                    {
                        std::lock_guard lock(answeredMutex);
                        done.swap(answered);
                    }
                    for (const auto& a : done)
                        Returned(a);
                } else {
                    // A connection closed earlier in this round is no longer a key.
                    auto found = connections.find(static_cast<Connection*>(tag));
                    if (found != connections.end() && found->second->stage != Stage::Busy)
                        Readable(*found->second);
                }
            }
            if (Clock::now() >= nextSweep) {
                Sweep();
                nextSweep = Clock::now() + SWEEP_INTERVAL;
            }
        }
    }
};

ConnectionFront::ConnectionFront(Settings settings, Handler handler, Refuser refuser)
    : _impl(std::make_unique<Impl>(settings, std::move(handler), std::move(refuser)))
{
}

// Does not wait for Run, which works on _impl; Run must have returned before the front is
// destroyed.
ConnectionFront::~ConnectionFront() { Stop(); }

bool ConnectionFront::Run(ListeningSocket socket)
{
    Impl& m = *_impl;
    if (!socket.IsOpen())
        return false;
    m.listener = std::move(socket);
    m.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m.epollFd < 0 || wake < 0) {
        ServerLog::Error(std::string("cannot wait for connections: ") + std::strerror(errno));
        if (wake >= 0)
            ::close(wake);
        if (m.epollFd >= 0)
            ::close(m.epollFd);
        m.epollFd = -1;
        return false;
    }
    {
        std::lock_guard lock(m.wakeMutex);
        m.wakeFd = wake;
    }
    m.workersEnd = false;
    for (int i = 0; i < m.settings.threads; ++i)
        m.workers.emplace_back([&m] { m.Work(); });

    bool served = m.Serve();

    // Requests still being answered (after a failure) finish before their
    // connections close.
    m.StopWorkers();
    for (auto& [key, c] : m.connections)
        ::close(c->fd);
    m.connections.clear();
    m.answered.clear();
    m.jobs.clear();
    m.listener.Close();
    m.accepting = false;
    ::close(m.epollFd);
    m.epollFd = -1;
    {
        std::lock_guard lock(m.wakeMutex);
        ::close(m.wakeFd);
        m.wakeFd = -1;
    }
    return served;
}

// The flag is set before the wake-up, so the loop sees it when it wakes. If Run has not started,
// Serve finds the flag before its first wait and returns. Nothing here clears it, so a later Run
// ends at once too.
void ConnectionFront::Stop()
{
    _impl->stopping = true;
    _impl->Wake();
}
