// The icon theme's copy of a named icon at a device size, as GTK draws a dialog's icon.
#include "ui/gtk/gtk_theme_icon.h"

GdkPixbuf* ThemeIcon(GdkScreen* screen, const std::string& name, int side)
{
    if (name.empty() || side <= 0)
        return nullptr;
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(screen);
    // Asked at scale 1 in device pixels: the port shows its windows' pixels one to one.
    GtkIconInfo* info =
        gtk_icon_theme_lookup_icon(theme, name.c_str(), side, GTK_ICON_LOOKUP_FORCE_SIZE);
    if (info == nullptr)
        return nullptr;
    GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr);
    g_object_unref(info);
    if (pixbuf != nullptr &&
        (gdk_pixbuf_get_width(pixbuf) != side || gdk_pixbuf_get_height(pixbuf) != side))
    {
        g_object_unref(pixbuf);
        return nullptr;
    }
    return pixbuf;
}
