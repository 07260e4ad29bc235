/*
 * Delivers named notifications to observers in the order they registered. AddObserver returns a
 * token, and RemoveObserver and Post find entries by it, so observers may come and go during
 * delivery.
 */
#include "Host/UIKit/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    // Tokens count upwards and are not handed out again after a removal, so an old token cannot
    // match a newer observer.
    const Token token = m_NextToken++;
    m_Entries.push_back(Entry{token, name, std::move(observer)});
    return token;
}

void NotificationCenter::RemoveObserver(Token token)
{
    // An unknown token matches nothing and leaves the list as it is.
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [token](const Entry& entry) { return entry.token == token; }),
                    m_Entries.end());
}

void NotificationCenter::Post(const std::string& name, const void* object)
{
    // Observers may change the list while they run: deliver to a snapshot,
    // skipping those removed meanwhile.
    std::vector<Token> tokens;
    for (const Entry& entry : m_Entries)
        if (entry.name == name)
            tokens.push_back(entry.token);
    const Notification notification{name, object};
    for (Token token : tokens)
    {
        // Looked up afresh each time, since an earlier observer may have moved or removed entries.
        // Observers added during this post wait for the next one.
        auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                               [token](const Entry& entry) { return entry.token == token; });
        if (it == m_Entries.end())
            continue;
        Observer observer = it->observer; // the entry may go while it runs
        observer(notification);
    }
}

size_t NotificationCenter::GetObserverCount(const std::string& name) const
{
    return size_t(
        std::count_if(m_Entries.begin(), m_Entries.end(), [&name](const Entry& entry) { return entry.name == name; }));
}
