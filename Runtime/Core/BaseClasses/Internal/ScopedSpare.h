#pragma once

// An object kept between the scopes that use it instead of being built and
// torn down each time. A scope opened while another is still open (an awake
// that adds components or activates objects again) takes an object of its own.
// Reset runs when a scope ends and must leave the object as good as new. Main
// thread only.

#include <vector>

template <class T, void (*Reset)(T&)>
class ScopedSpare
{
public:
    ScopedSpare()
    {
        std::vector<T*>*& spares = Spares();
        if (spares != nullptr && !spares->empty())
        {
            m_Object = spares->back();
            spares->pop_back();
        }
        else
        {
            m_Object = new T();
        }
    }
    ~ScopedSpare()
    {
        Reset(*m_Object);
        std::vector<T*>*& spares = Spares();
        if (spares == nullptr)
            spares = new std::vector<T*>();
        spares->push_back(m_Object);
    }
    ScopedSpare(const ScopedSpare&) = delete;
    ScopedSpare& operator=(const ScopedSpare&) = delete;

    T& Get() { return *m_Object; }

    // Frees the kept objects (class cleanup); open scopes keep theirs.
    static void FreeSpares()
    {
        std::vector<T*>*& spares = Spares();
        if (spares == nullptr)
            return;
        for (T* object : *spares)
            delete object;
        delete spares;
        spares = nullptr;
    }

private:
    static std::vector<T*>*& Spares()
    {
        static std::vector<T*>* spares = nullptr;
        return spares;
    }

    T* m_Object;
};
