#pragma once

// ShaderErrors: the messages the scanner, the parser and the conversion
// report for one shader, each with its source line. An ordered set without
// duplicates: errors before warnings, then by platform, line, ordinal and
// message.

#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    std::string details;
    std::string platform;
    int ordinal = -1;
    int line = 0;
    bool warning = false;
    bool persistent = false;

    bool operator<(const ShaderError& other) const;
};

class ShaderErrors
{
public:
    typedef std::set<ShaderError> ErrorSet;

    // No effect when an equal record is already there.
    void Add(const std::string& message, int line, bool warning, bool persistent = false);
    bool HasErrors() const;
    void RemoveTransient();
    void Clear() { m_Errors.clear(); }

    const ErrorSet& GetErrors() const { return m_Errors; }
    bool IsEmpty() const { return m_Errors.empty(); }
    size_t Size() const { return m_Errors.size(); }

private:
    ErrorSet m_Errors;
};
