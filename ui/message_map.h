// Message maps: static tables binding messages and commands to handler members, each chained to its
// base class's table.
#pragma once

#include "ui/messages.h"

class CIcon;
class CMessageTarget;

enum MSG_SIGNATURE
{
    SIG_END,
    SIG_V_V,    // void Handler()
    SIG_V_U_L,  // void Handler(unsigned, MSG_LPARAM)
    SIG_ICON_V, // const CIcon* Handler()
    SIG_R_W_L,  // MSG_RESULT Handler(MSG_WPARAM, MSG_LPARAM)
};

// One member per signature; an entry initialises the one its signature names.
union MSG_HANDLER
{
    void (CMessageTarget::*v_v)();
    void (CMessageTarget::*v_u_l)(unsigned, MSG_LPARAM);
    const CIcon* (CMessageTarget::*icon_v)();
    MSG_RESULT (CMessageTarget::*r_w_l)(MSG_WPARAM, MSG_LPARAM);
};

// For WM_COMMAND the entry matches a notification code and a range of control ids;
// for other messages code and ids are unused.
struct MESSAGE_MAP_ENTRY
{
    unsigned message;
    unsigned code;
    unsigned id_first;
    unsigned id_last;
    MSG_SIGNATURE signature;
    MSG_HANDLER handler;
};

template <class C, class F> using MEMBER_OF = F C::*;

struct MESSAGE_MAP
{
    const MESSAGE_MAP* (*base)(); // null for the root of the chain
    const MESSAGE_MAP_ENTRY* entries;
};

// Anything that handles messages or commands through a message map.
class CMessageTarget
{
public:
    virtual ~CMessageTarget() = default;

    // Searches this class's table, then its bases' tables, in order; calls the first
    // entry that matches. Returns false when none does.
    bool DispatchMessage(unsigned message, MSG_WPARAM wparam, MSG_LPARAM lparam,
                         MSG_RESULT* result);

    static const MESSAGE_MAP* GetThisMessageMap();
    static const MESSAGE_MAP_ENTRY* FindEntry(const MESSAGE_MAP* map, unsigned message,
                                              MSG_WPARAM wparam);

protected:
    virtual const MESSAGE_MAP* GetMessageMap() const;
};

#define MESSAGE_MAP_DECLARE()                                                                      \
public:                                                                                            \
    static const MESSAGE_MAP* GetThisMessageMap();                                                 \
                                                                                                   \
protected:                                                                                         \
    const MESSAGE_MAP* GetMessageMap() const override;

#define MESSAGE_MAP_BEGIN(theClass, baseClass)                                                     \
    const MESSAGE_MAP* theClass::GetMessageMap() const                                             \
    {                                                                                              \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const MESSAGE_MAP* theClass::GetThisMessageMap()                                               \
    {                                                                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const MESSAGE_MAP_ENTRY entries[] = {

#define MESSAGE_MAP_END()                                                                          \
    {                                                                                              \
        0, 0, 0, 0, SIG_END, {}                                                                    \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    static const MESSAGE_MAP map = {&TheBaseClass::GetThisMessageMap, entries};                    \
    return &map;                                                                                   \
    }

// The handler's own type is checked first, then converted to the base-class member type
// (valid because the entry is only ever called on a ThisClass object).
#define MSG_HANDLER_CAST(member, type, handler)                                                    \
    MSG_HANDLER                                                                                    \
    {                                                                                              \
        .member = static_cast<MEMBER_OF<CMessageTarget, type>>(                                    \
            static_cast<MEMBER_OF<ThisClass, type>>(handler))                                      \
    }

#define ON_MSG_PAINT()                                                                             \
    {WM_PAINT, 0, 0, 0, SIG_V_V, MSG_HANDLER_CAST(v_v, void(), &ThisClass::OnPaint)},
#define ON_MSG_SYSCOMMAND()                                                                        \
    {WM_SYSCOMMAND,                                                                                \
     0,                                                                                            \
     0,                                                                                            \
     0,                                                                                            \
     SIG_V_U_L,                                                                                    \
     MSG_HANDLER_CAST(v_u_l, void(unsigned, MSG_LPARAM), &ThisClass::OnSysCommand)},
#define ON_MSG_QUERYDRAGICON()                                                                     \
    {WM_QUERYDRAGICON,                                                                             \
     0,                                                                                            \
     0,                                                                                            \
     0,                                                                                            \
     SIG_ICON_V,                                                                                   \
     MSG_HANDLER_CAST(icon_v, const CIcon*(), &ThisClass::OnQueryDragIcon)},
#define ON_MSG(message, handler)                                                                   \
    {message, 0,         0,                                                                        \
     0,       SIG_R_W_L, MSG_HANDLER_CAST(r_w_l, MSG_RESULT(MSG_WPARAM, MSG_LPARAM), handler)},
#define ON_COMMAND_CODE_RANGE(code, id_first, id_last, handler)                                    \
    {WM_COMMAND, code, id_first, id_last, SIG_V_V, MSG_HANDLER_CAST(v_v, void(), handler)},
#define ON_COMMAND_ID(id, handler) ON_COMMAND_CODE_RANGE(0, id, id, handler)
#define ON_BUTTON_CLICKED(id, handler) ON_COMMAND_CODE_RANGE(BN_CLICKED, id, id, handler)
