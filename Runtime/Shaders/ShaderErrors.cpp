/*
 * Sorts, stores and filters the messages of one shader. The comparison also decides what a
 * duplicate is: it ignores details and persistence, so of two records differing only there the
 * first stays.
 */
#include "Runtime/Shaders/ShaderErrors.h"

bool ShaderError::operator<(const ShaderError& other) const
{
    if (warning != other.warning)
        return !warning;
    if (int order = platform.compare(other.platform))
        return order < 0;
    if (line != other.line)
        return line < other.line;
    if (ordinal != other.ordinal)
        return ordinal < other.ordinal;
    return message < other.message;
}

void ShaderErrors::Add(const std::string& message, int line, bool warning, bool persistent)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    error.persistent = persistent;
    m_Errors.insert(error);
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& error : m_Errors)
        if (!error.warning)
            return true;
    return false;
}

void ShaderErrors::RemoveTransient()
{
    for (auto it = m_Errors.begin(); it != m_Errors.end();)
    {
        if (!it->persistent)
            it = m_Errors.erase(it);
        else
            ++it;
    }
}
