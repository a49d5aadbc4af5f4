// Building GTK menu items from the framework's menu and running them as a popup.
#include "ui/gtk/gtk_popup_menu.h"

#include <algorithm>
#include <utility>

namespace
{
struct MENU_RUN
{
    bool done = false;
    int chosen = 0;
    std::vector<std::pair<gunichar, GtkWidget*>> mnemonics; // lower case
};

// The letter after the item's '&' mark, in lower case; 0 when it has none.
gunichar MnemonicOf(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&')
        {
            ++i;
            continue;
        }
        const gunichar letter = g_utf8_get_char_validated(text.c_str() + i + 1, -1);
        return letter == static_cast<gunichar>(-1) || letter == static_cast<gunichar>(-2)
                   ? 0
                   : g_unichar_tolower(letter);
    }
    return 0;
}

// Mnemonics by the character the key types. GTK's own match goes through key codes and
// misses the keys of a virtual keyboard's map under Wayland.
gboolean OnMenuKey(GtkWidget* menu, GdkEventKey* event, MENU_RUN* run)
{
    if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0)
        return FALSE;
    const gunichar character = g_unichar_tolower(gdk_keyval_to_unicode(event->keyval));
    if (character == 0)
        return FALSE;
    bool any = false;
    for (const auto& [letter, item] : run->mnemonics)
    {
        if (letter != character)
            continue;
        any = true;
        if (gtk_widget_is_sensitive(item))
        {
            gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
            return TRUE;
        }
    }
    // A disabled item's letter chooses nothing, and nothing else either.
    return any;
}

void OnActivate(GtkMenuItem* item, MENU_RUN* run)
{
    run->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "quorle-id"));
}

void OnDeactivate(GtkMenuShell*, MENU_RUN* run)
{
    run->done = true;
}

GtkWidget* MakeItem(const PORT_MENU_ITEM& item, const MENU_SHORTCUT* shortcut)
{
    GtkWidget* widget = gtk_menu_item_new_with_mnemonic(ToGtkMnemonic(item.text).c_str());
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (item.is_default)
    {
        // The default item is bold, as in a Windows menu.
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        gtk_label_set_attributes(GTK_LABEL(label), attributes);
        pango_attr_list_unref(attributes);
    }
    if (shortcut != nullptr && GTK_IS_ACCEL_LABEL(label))
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), shortcut->key, shortcut->modifiers);
    gtk_widget_set_sensitive(widget, item.enabled);
    g_object_set_data(G_OBJECT(widget), "quorle-id", GINT_TO_POINTER(item.id));
    return widget;
}
} // namespace

std::string ToGtkMnemonic(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && i + 1 < text.size())
        {
            ++i;
            result += text[i] == '&' ? "&" : "_";
            if (text[i] != '&')
                result += text[i] == '_' ? "__" : std::string(1, text[i]);
        }
        else
            result += text[i] == '_' ? "__" : std::string(1, text[i]);
    }
    return result;
}

int RunPopupMenu(GtkWidget* window, const std::vector<PORT_MENU_ITEM>& items,
                 const GdkRectangle& at, const std::vector<MENU_SHORTCUT>& shortcuts,
                 const std::string& css_class)
{
    GtkWidget* menu = gtk_menu_new();
    gtk_style_context_add_class(gtk_widget_get_style_context(menu), css_class.c_str());
    MENU_RUN run;
    bool any = false;
    for (const PORT_MENU_ITEM& item : items)
    {
        if (item.separator)
        {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
            continue;
        }
        const auto shortcut =
            std::find_if(shortcuts.begin(), shortcuts.end(),
                         [&item](const MENU_SHORTCUT& s) { return s.id == item.id; });
        GtkWidget* widget = MakeItem(item, shortcut != shortcuts.end() ? &*shortcut : nullptr);
        g_signal_connect(widget, "activate", G_CALLBACK(OnActivate), &run);
        if (const gunichar letter = MnemonicOf(item.text))
            run.mnemonics.emplace_back(letter, widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
        any = true;
    }
    if (!any || gtk_widget_get_window(window) == nullptr)
    {
        gtk_widget_destroy(menu);
        return 0;
    }
    gtk_widget_show_all(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), window, nullptr);
    g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivate), &run);
    g_signal_connect(menu, "key-press-event", G_CALLBACK(OnMenuKey), &run);
    // The event that asked for the menu (a key or a click) lets it take the pointer and the
    // keyboard. Asked for outside any input, a key press of now stands in for it.
    GdkEvent* trigger = gtk_get_current_event();
    if (trigger == nullptr)
    {
        GdkWindow* gdk_window = gtk_widget_get_window(window);
        trigger = gdk_event_new(GDK_KEY_PRESS);
        trigger->key.window = GDK_WINDOW(g_object_ref(gdk_window));
        trigger->key.time = GDK_CURRENT_TIME;
        gdk_event_set_device(trigger, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                          gdk_window_get_display(gdk_window))));
    }
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(window), &at,
                           GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
    // A menu that could not take the grab is never shown and never deactivated.
    if (!gtk_widget_get_mapped(menu) && !gtk_widget_get_visible(menu))
        run.done = true;
    while (!run.done)
        g_main_context_iteration(nullptr, TRUE);
    // Destroyed at once: input still queued for its window then goes nowhere, not to an
    // item after the menu has ended.
    g_signal_handlers_disconnect_by_data(menu, &run);
    gtk_widget_destroy(menu);
    return run.chosen;
}
