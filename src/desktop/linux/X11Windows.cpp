#include "desktop/linux/X11Windows.h"

#include <QByteArray>
#include <QHash>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Owned(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The atoms the window test reads.
const char* const AtomNames[] = {"_NET_CLIENT_LIST",
                                 "_NET_WM_WINDOW_TYPE",
                                 "_NET_WM_WINDOW_TYPE_DESKTOP",
                                 "_NET_WM_WINDOW_TYPE_DOCK",
                                 "_NET_WM_WINDOW_TYPE_UTILITY",
                                 "_NET_WM_WINDOW_TYPE_TOOLBAR",
                                 "_NET_WM_WINDOW_TYPE_MENU",
                                 "_NET_WM_WINDOW_TYPE_DIALOG",
                                 "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                 "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                                 "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                 "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                                 "_NET_WM_WINDOW_TYPE_COMBO",
                                 "_NET_WM_WINDOW_TYPE_SPLASH",
                                 "_NET_WM_STATE",
                                 "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_PID",
                                 "_NET_CLOSE_WINDOW"};
enum Atom {
    ClientList,
    WindowType,
    TypeDesktop,
    TypeDock,
    TypeUtility,
    TypeToolbar,
    TypeMenu,
    TypeDialog,
    TypePopupMenu,
    TypeDropdownMenu,
    TypeTooltip,
    TypeNotification,
    TypeCombo,
    TypeSplash,
    State,
    StateHidden,
    WmPid,
    CloseWindow,
    AtomCount
};
}  // namespace

struct X11Windows::Connection {
    xcb_connection_t* link = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t atoms[AtomCount] = {};

    ~Connection()
    {
        if (link)
            xcb_disconnect(link);
    }

    // The property's values as 32-bit items (atoms, windows, cardinals).
    QList<quint32> Values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        auto reply =
            Owned(xcb_get_property_reply(link, xcb_get_property(link, 0, window, property, type, 0, 4096), nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    QByteArray Text(xcb_window_t window, xcb_atom_t property) const
    {
        auto reply = Owned(xcb_get_property_reply(
            link, xcb_get_property(link, 0, window, property, XCB_ATOM_STRING, 0, 1024), nullptr));
        if (!reply || reply->format != 8)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    bool Has(const QList<quint32>& values, std::initializer_list<Atom> wanted) const
    {
        for (Atom atom : wanted) {
            if (values.contains(atoms[atom]))
                return true;
        }
        return false;
    }

    DesktopWindow Describe(xcb_window_t window, const QByteArray& localHost) const
    {
        DesktopWindow w;
        w.id = window;
        // WM_CLASS holds the instance name and the class name, each ending in a NUL.
        w.className = QString::fromLocal8Bit(Text(window, XCB_ATOM_WM_CLASS).split('\0').value(1));
        const QList<quint32> types = Values(window, atoms[WindowType], XCB_ATOM_ATOM);
        const QList<quint32> states = Values(window, atoms[State], XCB_ATOM_ATOM);
        auto attributes =
            Owned(xcb_get_window_attributes_reply(link, xcb_get_window_attributes(link, window), nullptr));
        // A minimised window still counts as shown.
        w.visible = (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) || Has(states, {StateHidden});
        w.toolWindow = Has(types, {TypeUtility, TypeToolbar, TypeMenu});
        w.popup = Has(types, {TypeDialog, TypePopupMenu, TypeDropdownMenu, TypeTooltip, TypeNotification, TypeCombo,
                              TypeSplash})
                  || !Values(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).isEmpty();
        w.shell = Has(types, {TypeDesktop, TypeDock});
        // A process number means something only on the machine that runs the window's program.
        const QList<quint32> pid = Values(window, atoms[WmPid], XCB_ATOM_CARDINAL);
        if (!pid.isEmpty() && Text(window, XCB_ATOM_WM_CLIENT_MACHINE) == localHost)
            w.pid = pid.first();
        return w;
    }
};

X11Windows::X11Windows() : m_x(std::make_unique<Connection>())
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    m_x->link = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_x->link)) {
        xcb_disconnect(m_x->link);
        m_x->link = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_x->link));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_x->root = screens.data->root;
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(m_x->link, 0, static_cast<uint16_t>(qstrlen(AtomNames[i])), AtomNames[i]);
    for (int i = 0; i < AtomCount; ++i) {
        auto reply = Owned(xcb_intern_atom_reply(m_x->link, cookies[i], nullptr));
        m_x->atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

X11Windows::~X11Windows() = default;

QList<DesktopWindow> X11Windows::TopLevelWindows() const
{
    QList<DesktopWindow> windows;
    if (!m_x->link)
        return windows;
    const QByteArray localHost = QSysInfo::machineHostName().toLocal8Bit();
    for (quint32 window : m_x->Values(m_x->root, m_x->atoms[ClientList], XCB_ATOM_WINDOW))
        windows.append(m_x->Describe(window, localHost));
    return windows;
}

void X11Windows::Close(quint64 window) const
{
    if (!m_x->link)
        return;
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window);
    request.type = m_x->atoms[CloseWindow];
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = 2;  // on behalf of the user, as a pager or task bar asks
    xcb_send_event(m_x->link, 0, m_x->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(m_x->link);
}
