// A widget type that draws nothing and an accessible type for it that is an AtkImage: its
// size is the widget's allocation, its description and locale the ones it was given.
#include "ui/gtk/gtk_picture.h"

#include <gtk/gtk-a11y.h>

namespace
{
// Registers two GObject types on first use, a widget without a window and the accessible GTK makes
// for it. The picture's words, their locale and the control it describes are kept as data on the
// widget, and the accessible's callbacks read the first two back from there. SetPictureDescription
// stores new words and renames the accessible; once earlier words are replaced by different ones,
// it also has Describe tie the picture to the focused control.
const char DESCRIPTION_KEY[] = "quorle-picture-description";
const char LOCALE_KEY[] = "quorle-picture-locale";
const char DESCRIBED_KEY[] = "quorle-picture-described";

// The parent comes first, as GObject requires: a pointer to the instance is then also a pointer to
// its GtkWidget. The three structures below follow the same rule.
struct PICTURE
{
    GtkWidget parent;
};

struct PICTURE_CLASS
{
    GtkWidgetClass parent_class;
};

struct PICTURE_ACCESSIBLE
{
    GtkWidgetAccessible parent;
};

struct PICTURE_ACCESSIBLE_CLASS
{
    GtkWidgetAccessibleClass parent_class;
};

// Set when the accessible's class is initialized, so before any instance exists. The overrides
// below call the parent's versions through it.
AtkObjectClass* g_accessible_parent = nullptr;

// Null when the accessible has outlived its widget, which can happen while an assistive tool still
// holds a reference. The string stays the widget's own and lasts only until that key is set again.
const char* Data(AtkObject* accessible, const char* key)
{
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return widget != nullptr ? static_cast<const char*>(g_object_get_data(G_OBJECT(widget), key))
                             : nullptr;
}

const gchar* ImageDescription(AtkImage* image)
{
    return Data(ATK_OBJECT(image), DESCRIPTION_KEY);
}

const gchar* ImageLocale(AtkImage* image)
{
    return Data(ATK_OBJECT(image), LOCALE_KEY);
}

// Shown pixel for pixel, the picture's size is its widget's.
void ImageSize(AtkImage* image, gint* width, gint* height)
{
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(image));
    *width = -1;
    *height = -1;
    // A hidden or destroyed picture answers -1 by -1, ATK's way of saying that the size is not
    // known.
    if (widget == nullptr || !gtk_widget_get_visible(widget))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    // Not laid out yet: the size it asked for.
    if (!gtk_widget_get_realized(widget))
        gtk_widget_get_size_request(widget, &allocation.width, &allocation.height);
    *width = allocation.width;
    *height = allocation.height;
}

// The position comes from the component interface that the parent accessible already implements,
// so it follows the requested coordinate type without any conversion here.
void ImagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType coord_type)
{
    atk_component_get_extents(ATK_COMPONENT(image), x, y, nullptr, nullptr, coord_type);
}

// No setter for the description is filled in: the words change only through SetPictureDescription.
void InitImage(gpointer iface, gpointer)
{
    auto* image = static_cast<AtkImageIface*>(iface);
    image->get_image_description = ImageDescription;
    image->get_image_size = ImageSize;
    image->get_image_position = ImagePosition;
    image->get_image_locale = ImageLocale;
}

// A locale such as "ja_JP" is returned as it is; an empty or missing one falls back to the
// parent's answer.
const gchar* ObjectLocale(AtkObject* accessible)
{
    const char* locale = Data(accessible, LOCALE_KEY);
    return locale != nullptr && *locale != '\0'
               ? locale
               : g_accessible_parent->get_object_locale(accessible);
}

void InitializeAccessible(AtkObject* accessible, gpointer data)
{
    // The parent goes first, so that a role it sets cannot replace the one set below.
    g_accessible_parent->initialize(accessible, data);
    // An image the program drew, not an icon.
    accessible->role = ATK_ROLE_IMAGE;
}

void InitAccessibleClass(gpointer klass, gpointer)
{
    g_accessible_parent = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
    AtkObjectClass* object_class = ATK_OBJECT_CLASS(klass);
    object_class->initialize = InitializeAccessible;
    object_class->get_object_locale = ObjectLocale;
}

// The static makes registration happen once, as GLib refuses a second type of the same name. The
// interface is added before the type is handed out, so no accessible is created without it.
GType PictureAccessibleType()
{
    static const GType type = []
    {
        const GType registered = g_type_register_static_simple(
            GTK_TYPE_WIDGET_ACCESSIBLE, "QuorlePictureAccessible", sizeof(PICTURE_ACCESSIBLE_CLASS),
            InitAccessibleClass, sizeof(PICTURE_ACCESSIBLE), nullptr, GTypeFlags(0));
        const GInterfaceInfo image{InitImage, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_IMAGE, &image);
        return registered;
    }();
    return type;
}

void InitPicture(GTypeInstance* instance, gpointer)
{
    // A plain GtkWidget counts as having its own GDK window, which its class would then have to
    // create when realized. Without one it uses its parent's.
    gtk_widget_set_has_window(GTK_WIDGET(instance), FALSE);
}

void InitPictureClass(gpointer klass, gpointer)
{
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), PictureAccessibleType());
}

GType PictureType()
{
    static const GType type = g_type_register_static_simple(
        GTK_TYPE_WIDGET, "QuorlePicture", sizeof(PICTURE_CLASS), InitPictureClass, sizeof(PICTURE),
        InitPicture, GTypeFlags(0));
    return type;
}

// Makes `control` described by the picture, and the one it described before no longer. Both
// are controls of one window, which destroys them together.
void Describe(GtkWidget* picture, GtkWidget* control, const char* description)
{
    AtkObject* image = gtk_widget_get_accessible(picture);
    auto* previous = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(picture), DESCRIBED_KEY));
    // A null `control` also comes through here: the old control loses its link and nothing takes
    // its place.
    if (previous != nullptr && previous != control)
    {
        AtkObject* old = gtk_widget_get_accessible(previous);
        // Each relation was added in both directions, so both are taken away, and the description
        // is emptied lest the old control go on speaking for the picture.
        atk_object_remove_relationship(old, ATK_RELATION_DESCRIBED_BY, image);
        atk_object_remove_relationship(image, ATK_RELATION_DESCRIPTION_FOR, old);
        atk_object_set_description(old, "");
        g_object_set_data(G_OBJECT(picture), DESCRIBED_KEY, nullptr);
    }
    if (control == nullptr)
        return;
    AtkObject* described = gtk_widget_get_accessible(control);
    // For the same control again the relations already stand, and only the words below change.
    if (previous != control)
    {
        atk_object_add_relationship(described, ATK_RELATION_DESCRIBED_BY, image);
        atk_object_add_relationship(image, ATK_RELATION_DESCRIPTION_FOR, described);
        g_object_set_data(G_OBJECT(picture), DESCRIBED_KEY, control);
    }
    // ATK announces no description that replaces none: an empty one goes first.
    if (described->description == nullptr)
        atk_object_set_description(described, "");
    atk_object_set_description(described, description);
}
} // namespace

// The widget starts with a floating reference, which the container it is added to takes over.
GtkWidget* NewPicture()
{
    return GTK_WIDGET(g_object_new(PictureType(), nullptr));
}

void SetPictureDescription(GtkWidget* picture, const std::string& description,
                           const std::string& locale, GtkWidget* focus)
{
    // Stored before the words are compared, so a new locale takes effect even when the words stay
    // the same.
    g_object_set_data_full(G_OBJECT(picture), LOCALE_KEY, g_strdup(locale.c_str()), g_free);
    const auto* old =
        static_cast<const char*>(g_object_get_data(G_OBJECT(picture), DESCRIPTION_KEY));
    // Unchanged words end here whatever `focus` is, so a mere move of the focus does not shift the
    // description to another control.
    if (old != nullptr && description == old)
        return;
    // Worked out now because storing the new words frees the string `old` points to. Given "A",
    // "A" and "B" in turn, the first call only names the picture, the second returns above and the
    // third reaches Describe.
    const bool first = old == nullptr;
    g_object_set_data_full(G_OBJECT(picture), DESCRIPTION_KEY, g_strdup(description.c_str()),
                           g_free);
    atk_object_set_name(gtk_widget_get_accessible(picture), description.c_str());
    // The first words are what the window opened with: nothing changed for anyone to hear.
    if (!first)
        Describe(picture, focus, description.c_str());
}
