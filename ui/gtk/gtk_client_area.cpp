// A GtkFixed with no minimum or natural size.
#include "ui/gtk/gtk_client_area.h"

namespace
{
struct CLIENT_AREA
{
    // GObject needs the parent's structure first, so that a pointer to this one also serves as a
    // GtkFixed.
    GtkFixed parent;
};

struct CLIENT_AREA_CLASS
{
    GtkFixedClass parent_class;
};

GType ClientAreaType();

void NoSize(GtkWidget*, gint* minimum, gint* natural)
{
    *minimum = 0;
    *natural = 0;
}

void InitClass(gpointer klass, gpointer)
{
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->get_preferred_width = NoSize;
    widget_class->get_preferred_height = NoSize;
}

GType ClientAreaType()
{
    // A type name can be registered only once in a process; the static keeps the result for later
    // calls.
    static const GType type =
        g_type_register_static_simple(GTK_TYPE_FIXED, "QuorleClientArea", sizeof(CLIENT_AREA_CLASS),
                                      InitClass, sizeof(CLIENT_AREA), nullptr, GTypeFlags(0));
    return type;
}
} // namespace

GtkWidget* NewClientArea()
{
    // The reference is floating: the container it is added to takes ownership.
    return GTK_WIDGET(g_object_new(ClientAreaType(), nullptr));
}
