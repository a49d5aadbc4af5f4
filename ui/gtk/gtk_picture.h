// The accessible stand-in for a picture the framework drew into a client area: a widget that
// draws nothing, placed over the picture, an image to assistive tools.
#pragma once

#include <gtk/gtk.h>

#include <string>

GtkWidget* NewPicture();

// What the picture shows, in words of `locale` (POSIX, "ja_JP"; "" for the program's own),
// as the picture's name and its image description. When the words change they describe the
// control that has the keyboard focus, `focus` (may be null), from then on, and that control's
// description changes with them: a screen reader presents a change of the focused object's
// description, as it does when a page's described-by target changes.
void SetPictureDescription(GtkWidget* picture, const std::string& description,
                           const std::string& locale, GtkWidget* focus);
