#pragma once

// The default notification centre: named notifications with an optional
// sender object, delivered at once to every observer of that name in the
// order they were added. An observer added or removed while a notification is
// delivered takes effect from the next post. Main thread only.

#include <functional>
#include <string>
#include <vector>

struct Notification
{
    std::string name;
    const void* object = nullptr;
};

class NotificationCenter
{
public:
    typedef std::function<void(const Notification&)> Observer;
    typedef int Token;

    static NotificationCenter& Default();

    // Observes notifications of that name; 0 is never a token.
    Token AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(Token token);
    void Post(const std::string& name, const void* object = nullptr);

    size_t GetObserverCount(const std::string& name) const;

private:
    struct Entry
    {
        Token token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Entries;
    Token m_NextToken = 1;
};
