// Message-map search and dispatch.
#include "ui/message_map.h"

// Finds the handler for a message by walking the tables from the object's own class towards the
// root, then calls it through the union member its signature names. The walk starts from the
// virtual GetMessageMap and follows each map's base function. This root table holds only the end
// marker and has no base, which stops the search.
const MESSAGE_MAP* CMessageTarget::GetThisMessageMap()
{
    static const MESSAGE_MAP_ENTRY entries[] = {{0, 0, 0, 0, SIG_END, {}}};
    static const MESSAGE_MAP map = {nullptr, entries};
    return &map;
}

const MESSAGE_MAP* CMessageTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const MESSAGE_MAP_ENTRY* CMessageTarget::FindEntry(const MESSAGE_MAP* map, unsigned message,
                                                   MSG_WPARAM wparam)
{
    for (; map != nullptr; map = map->base != nullptr ? map->base() : nullptr)
    {
        for (const MESSAGE_MAP_ENTRY* entry = map->entries; entry->signature != SIG_END; ++entry)
        {
            if (entry->message != message)
                continue;
            if (message == WM_COMMAND)
            {
                const unsigned id = CommandId(wparam);
                // A miss moves on to the next entry: code 0 with id 5 passes a range of 1 to 4 and
                // matches 5 to 9.
                if (entry->code != CommandCode(wparam) || id < entry->id_first ||
                    id > entry->id_last)
                    continue;
            }
            return entry;
        }
    }
    return nullptr;
}

bool CMessageTarget::DispatchMessage(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam,
                                     MSG_RESULT* result)
{
    const MESSAGE_MAP_ENTRY* entry = FindEntry(GetMessageMap(), message, wparam);
    if (entry == nullptr)
        return false;
    MSG_RESULT value = 0;
    switch (entry->signature)
    {
    case SIG_V_V:
        (this->*entry->handler.v_v)();
        break;
    case SIG_V_U_L:
        (this->*entry->handler.v_u_l)(static_cast<unsigned>(wparam), lparam);
        break;
    case SIG_ICON_V:
        value = reinterpret_cast<MSG_RESULT>((this->*entry->handler.icon_v)());
        break;
    case SIG_R_W_L:
        value = (this->*entry->handler.r_w_l)(wparam, lparam);
        break;
    case SIG_END:
        return false;
    }
    // Handlers without a return value yield 0; when nothing matches, *result is left untouched.
    if (result != nullptr)
        *result = value;
    return true;
}
