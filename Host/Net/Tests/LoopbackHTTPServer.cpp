#include "Host/Net/Tests/LoopbackHTTPServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <list>
#include <stdexcept>

namespace LoopbackHTTP
{
namespace
{
std::string FindHeader(const HeaderList& headers, const std::string& name)
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    return std::string();
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void SetNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// One stretch of bytes to send, or (without data) a point to wait for the gate.
struct OutPiece
{
    std::shared_ptr<const std::string> data;
    size_t offset = 0;
    size_t end = 0;
    std::shared_ptr<Gate> gate;
    bool repeat = false; // sent again from the start once it is out
};
} // namespace

struct Server::Connection
{
    int fd = -1;
    std::string input;
    std::deque<OutPiece> output;
    bool responding = false;
    bool closeAfter = false;
    bool silent = false;
};

std::string Request::Query() const
{
    const size_t mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

std::string Request::Header(const std::string& name) const
{
    return FindHeader(headers, name);
}

bool Request::HasHeader(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

std::string FormPart::Header(const std::string& name) const
{
    return FindHeader(headers, name);
}

Response Response::Text(int status, const std::string& reason, const std::string& body, const std::string& contentType)
{
    Response response;
    response.status = status;
    response.reason = reason;
    response.headers.emplace_back("Content-Type", contentType);
    response.body = std::make_shared<const std::string>(body);
    return response;
}

Response Response::Raw(const std::string& bytes)
{
    Response response;
    response.raw = std::make_shared<const std::string>(bytes);
    return response;
}

Response Response::Redirect(int status, const std::string& location)
{
    Response response = Text(status, "Redirect", "moved");
    response.headers.emplace_back("Location", location);
    return response;
}

Server::Server()
{
    m_Listen = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listen < 0 || pipe(m_Wake) != 0)
        throw std::runtime_error("loopback server: no socket");
    int yes = 1;
    setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_Listen, 1024) != 0 ||
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("loopback server: cannot listen");
    m_Port = ntohs(address.sin_port);
    SetNonBlocking(m_Listen);
    SetNonBlocking(m_Wake[0]);
    m_Thread = std::thread([this] { Run(); });
}

Server::~Server()
{
    Stop();
}

void Server::Route(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Routes[path] = std::move(handler);
}

std::string Server::URL(const std::string& pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + pathAndQuery;
}

std::vector<Request> Server::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

size_t Server::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

void Server::Stop()
{
    if (!m_Thread.joinable())
        return;
    m_Stop.store(true);
    const char byte = 1;
    (void)!write(m_Wake[1], &byte, 1);
    m_Thread.join();
    close(m_Listen);
    close(m_Wake[0]);
    close(m_Wake[1]);
}

Response Server::Answer(const Request& request)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
        auto it = m_Routes.find(request.Path());
        if (it != m_Routes.end())
            handler = it->second;
    }
    if (!handler)
        return Response::Text(404, "Not Found", "no such page");
    return handler(request);
}

void Server::Run()
{
    std::list<Connection> connections;
    std::vector<pollfd> fds;
    while (!m_Stop.load())
    {
        fds.clear();
        fds.push_back({m_Wake[0], POLLIN, 0});
        fds.push_back({m_Listen, POLLIN, 0});
        bool waitingForGate = false;
        for (Connection& connection : connections)
        {
            short events = POLLIN;
            if (!connection.output.empty())
            {
                const OutPiece& front = connection.output.front();
                if (front.gate == nullptr)
                    events |= POLLOUT;
                else if (front.gate->IsOpen())
                    events |= POLLOUT;
                else
                    waitingForGate = true;
            }
            fds.push_back({connection.fd, events, 0});
        }
        // Gates are opened by other threads: look again soon while one is shut.
        poll(fds.data(), fds.size(), waitingForGate ? 2 : 200);
        if (fds[1].revents & POLLIN)
        {
            for (;;)
            {
                const int fd = accept(m_Listen, nullptr, nullptr);
                if (fd < 0)
                    break;
                SetNonBlocking(fd);
                // Head and body go out as separate writes: without this the
                // body waits for the peer's delayed acknowledgement.
                int yes = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                connections.emplace_back();
                connections.back().fd = fd;
            }
        }
        size_t index = 2;
        for (auto it = connections.begin(); it != connections.end();)
        {
            Connection& connection = *it;
            const short revents = index < fds.size() && fds[index].fd == connection.fd ? fds[index].revents : 0;
            if (index < fds.size() && fds[index].fd == connection.fd)
                ++index;
            bool keep = true;
            if (revents & (POLLIN | POLLHUP | POLLERR))
            {
                char buffer[65536];
                const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
                if (got > 0)
                    connection.input.append(buffer, size_t(got));
                else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    keep = false;
            }
            if (keep)
            {
                Serve(connection);
                keep = Write(connection);
            }
            if (!keep)
            {
                close(connection.fd);
                it = connections.erase(it);
            }
            else
                ++it;
        }
        if (fds[0].revents & POLLIN)
        {
            char drain[16];
            while (read(m_Wake[0], drain, sizeof drain) > 0)
            {
            }
        }
    }
    for (Connection& connection : connections)
        close(connection.fd);
}

void Server::Serve(Connection& connection)
{
    while (!connection.responding && !connection.silent && ParseRequest(connection))
    {
    }
}

bool Server::ParseRequest(Connection& connection)
{
    const size_t end = connection.input.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    Request request;
    const std::string head = connection.input.substr(0, end);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstBlank = requestLine.find(' ');
    const size_t secondBlank = requestLine.find(' ', firstBlank + 1);
    request.method = requestLine.substr(0, firstBlank);
    request.target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    const std::string version = secondBlank == std::string::npos ? "" : requestLine.substr(secondBlank + 1);
    while (lineEnd != std::string::npos)
    {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    const std::string lengthText = request.Header("Content-Length");
    const size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
    if (connection.input.size() < end + 4 + length)
        return false;
    request.body = connection.input.substr(end + 4, length);
    connection.input.erase(0, end + 4 + length);

    const Response response = Answer(request);
    const bool clientCloses = strcasecmp(request.Header("Connection").c_str(), "close") == 0 || version == "HTTP/1.0";
    connection.closeAfter = clientCloses || response.length == BodyLength::UntilClose;
    QueueResponse(connection, request, response);
    return true;
}

void Server::QueueResponse(Connection& connection, const Request& request, const Response& response)
{
    if (response.silent)
    {
        connection.silent = true;
        return;
    }
    connection.responding = true;
    if (response.raw != nullptr)
    {
        connection.closeAfter = true;
        if (!response.raw->empty())
            connection.output.push_back({response.raw, 0, response.raw->size(), nullptr});
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    const std::string& body = *response.body;
    const bool headOnly = request.method == "HEAD" || response.status == 204 || response.status == 304;
    switch (response.length)
    {
    case BodyLength::Declared:
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        break;
    case BodyLength::Chunked:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case BodyLength::UntilClose:
        break;
    }
    if (connection.closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    auto push = [&](std::shared_ptr<const std::string> data, size_t from, size_t to)
    {
        if (to > from)
            connection.output.push_back({std::move(data), from, to, nullptr});
    };
    auto pushText = [&](const std::string& text)
    {
        auto data = std::make_shared<const std::string>(text);
        push(data, 0, data->size());
    };
    pushText(head);
    if (headOnly)
        return;
    if (response.endless && !body.empty())
    {
        std::shared_ptr<const std::string> piece = response.body;
        if (response.length == BodyLength::Chunked)
        {
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", body.size());
            piece = std::make_shared<const std::string>(size + body + "\r\n");
        }
        connection.output.push_back({piece, 0, piece->size(), nullptr, true});
        return;
    }
    const size_t hold = response.gate != nullptr ? std::min(response.holdAfter, body.size()) : body.size();
    auto pushBody = [&](size_t from, size_t to)
    {
        if (response.length != BodyLength::Chunked)
        {
            push(response.body, from, to);
            return;
        }
        if (to > from)
        {
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", to - from);
            pushText(size);
            push(response.body, from, to);
            pushText("\r\n");
        }
    };
    pushBody(0, hold);
    if (hold < body.size())
    {
        connection.output.push_back({nullptr, 0, 0, response.gate});
        pushBody(hold, body.size());
    }
    if (response.length == BodyLength::Chunked)
        pushText("0\r\n\r\n");
}

bool Server::Write(Connection& connection)
{
    while (!connection.output.empty())
    {
        OutPiece& piece = connection.output.front();
        if (piece.gate != nullptr)
        {
            if (!piece.gate->IsOpen())
                return true;
            connection.output.pop_front();
            continue;
        }
        const ssize_t sent =
            send(connection.fd, piece.data->data() + piece.offset, piece.end - piece.offset, MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        piece.offset += size_t(sent);
        if (piece.offset == piece.end && piece.repeat)
        {
            // Back to the poll loop after each round, so a stop is seen.
            piece.offset = 0;
            return true;
        }
        if (piece.offset == piece.end)
            connection.output.pop_front();
    }
    if (connection.responding)
    {
        connection.responding = false;
        if (connection.closeAfter)
            return false;
        // The next request on a kept connection may already be waiting.
        Serve(connection);
        if (connection.responding)
            return Write(connection);
    }
    return true;
}

std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
                 std::isxdigit((unsigned char)text[i + 2]))
        {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> DecodeFormBody(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        fields.emplace_back(PercentDecode(pair.substr(0, equals)),
                            equals == std::string::npos ? std::string() : PercentDecode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

std::vector<FormPart> DecodeMultipartBody(const std::string& contentType, const std::string& body)
{
    std::vector<FormPart> parts;
    const size_t mark = contentType.find("boundary=");
    if (mark == std::string::npos)
        return parts;
    std::string boundary = contentType.substr(mark + 9);
    if (!boundary.empty() && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    const std::string delimiter = "--" + boundary;
    size_t position = body.find(delimiter);
    while (position != std::string::npos)
    {
        position += delimiter.size();
        if (body.compare(position, 2, "--") == 0)
            return parts;
        if (body.compare(position, 2, "\r\n") != 0)
            return {};
        position += 2;
        const size_t headEnd = body.find("\r\n\r\n", position);
        if (headEnd == std::string::npos)
            return {};
        FormPart part;
        size_t lineStart = position;
        while (lineStart < headEnd)
        {
            size_t lineEnd = body.find("\r\n", lineStart);
            if (lineEnd > headEnd)
                lineEnd = headEnd;
            const std::string line = body.substr(lineStart, lineEnd - lineStart);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                part.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
            lineStart = lineEnd + 2;
        }
        const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos)
            return {};
        part.data = body.substr(headEnd + 4, next - headEnd - 4);
        parts.push_back(std::move(part));
        position = next + 2;
    }
    return parts;
}
} // namespace LoopbackHTTP
