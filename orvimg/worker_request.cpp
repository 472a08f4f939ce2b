/*
 * Flattens a run request into one string of NUL-ended texts, rebuilds it, and carries such strings
 * together with open descriptors over a socket. Nothing in the bytes names a field, so
 * encodeRequest and decodeRequest must walk the fields in the same order. The descriptors
 * themselves travel beside the bytes as SCM_RIGHTS data; the bytes hold just the numbers they are
 * to have in the child.
 */
#include "orvimg/worker_request.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace orvimg {

namespace {

// Texts end in NUL; a list starts with its count.
void addText(std::string& bytes, const std::string& text)
{
    bytes += text;
    bytes += '\0';
}

// {"a", "bc"} becomes "2", "a", "bc", each followed by NUL; an empty list is "0" alone. No text
// may hold a NUL, which would shift everything read after it.
void addList(std::string& bytes, const std::vector<std::string>& texts)
{
    addText(bytes, std::to_string(texts.size()));
    for (const std::string& text : texts)
        addText(bytes, text);
}

// Walks the bytes front to back; at is the first byte not yet read. It keeps a reference, so the
// string must outlive it.
struct Reader {
    const std::string& bytes;
    std::size_t at = 0;

    std::optional<std::string> text()
    {
        // A text whose NUL is missing is refused, not returned cut short. With "ab", NUL, "c",
        // NUL, the first call finds end 2 and moves at to 3.
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            return std::nullopt;
        std::string found = bytes.substr(at, end - at);
        at = end + 1;
        return found;
    }
    std::optional<long long> number(long long least, long long most)
    {
        // An empty text is refused here because strtoll would turn it into 0 without an error.
        const auto found = text();
        if (!found || found->empty())
            return std::nullopt;
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an older error would otherwise
        // refuse a good number.
        errno = 0;
        const long long value = std::strtoll(found->c_str(), &end, 10);
        if (errno != 0 || *end || value < least || value > most)
            return std::nullopt;
        return value;
    }
    // On failure texts may already hold the entries read so far.
    bool list(std::vector<std::string>& texts)
    {
        const auto count = number(0, 4096);
        for (long long i = 0; count && i < *count; ++i) {
            auto found = text();
            if (!found)
                return false;
            texts.push_back(std::move(*found));
        }
        return count.has_value();
    }
};

} // namespace

std::string encodeRequest(const WorkerRequest& request)
{
    std::string bytes;
    addList(bytes, request.arguments);
    addList(bytes, request.environment);
    addList(bytes, request.visiblePaths);
    addText(bytes, request.writableFolder);
    addText(bytes, std::to_string(request.limits.addressSpaceBytes));
    addText(bytes, std::to_string(request.limits.processorTime.count()));
    std::vector<std::string> descriptors;
    for (const int descriptor : request.descriptorsInChild)
        descriptors.push_back(std::to_string(descriptor));
    addList(bytes, descriptors);
    return bytes;
}

std::optional<WorkerRequest> decodeRequest(const std::string& bytes)
{
    Reader reader {bytes};
    WorkerRequest request;
    std::vector<std::string> descriptors;
    if (!reader.list(request.arguments) || request.arguments.empty() || !reader.list(request.environment)
        || !reader.list(request.visiblePaths))
        return std::nullopt;
    const auto writable = reader.text();
    const auto addressSpace = reader.number(0, 1ll << 50);
    const auto processor = reader.number(1, 1ll << 30);
    // Bytes left over after the last list refuse the request too. One descriptor of the 9 allowed
    // is the run's socket, which leaves 8 for outputs.
    if (!writable || !addressSpace || !processor || !reader.list(descriptors) || reader.at != bytes.size()
        || descriptors.size() > kMostRequestDescriptors - 1)
        return std::nullopt;
    request.writableFolder = *writable;
    request.limits.addressSpaceBytes = static_cast<std::uint64_t>(*addressSpace);
    request.limits.processorTime = std::chrono::seconds(*processor);
    for (const std::string& text : descriptors) {
        const int descriptor = std::atoi(text.c_str());
        // 0 to 2 are the standard streams; atoi also gives 0 for a text without digits, so that is
        // refused here as well.
        if (descriptor <= 2 || descriptor > 64)
            return std::nullopt;
        request.descriptorsInChild.push_back(descriptor);
    }
    return request;
}

bool sendMessage(int socket, const std::string& bytes, const int* descriptors, std::size_t count)
{
    iovec part {const_cast<char*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostRequestDescriptors)] = {};
    msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (count > kMostRequestDescriptors)
        return false;
    if (count > 0) {
        message.msg_control = control;
        // The space counts the padding after the data, the header's own length does not: for one
        // int on 64-bit Linux, 24 against 20.
        message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(header), descriptors, sizeof(int) * count);
    }
    ssize_t sent;
    // Without MSG_NOSIGNAL, a peer that has closed its end would kill this process with SIGPIPE
    // instead of giving an error.
    while ((sent = ::sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent == static_cast<ssize_t>(bytes.size());
}

bool receiveMessage(int socket, std::string& bytes, std::vector<int>& descriptors)
{
    bytes.resize(kMostRequestBytes);
    iovec part {bytes.data(), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostRequestDescriptors)] = {};
    msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    while ((received = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    // Descriptors are collected before the message is judged: the kernel has already opened them
    // here, so even a refused message hands them to the caller.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); received >= 0 && header;
         header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int descriptor;
                std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof descriptor);
                descriptors.push_back(descriptor);
            }
        }
    // A packet longer than the buffer, or with more control data than fits, arrives cut and is
    // refused whole.
    if (received <= 0 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(received));
    return true;
}

} // namespace orvimg
