// A plain GTK 3 program of quorle's shape, to measure quorle against: three GtkButtons and a
// drawing area that paints the face and the 512 x 512 picture by cairo's nearest filter into
// the largest square, at GTK's text scale. Render traces the same scene through the core.
#include "core/render.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdint>

namespace
{
// Control passes from main to GTK's loop, and signals do the rest: a click on Render traces into
// the core's frame buffer, copies that into g_picture and queues a redraw, and the draw handler
// stretches g_picture over the window's free square. The callbacks share g_picture and g_scale, so
// main sets both before it creates a widget.
cairo_surface_t* g_picture = nullptr;
double g_scale = 1.0; // GTK's text resolution / 96

int Scaled(int pixels)
{
    // Rounds to nearest, halves away from zero: at a scale of 1.25, 10 becomes 12.5 and then 13.
    return static_cast<int>(std::lround(pixels * g_scale));
}

// The frame buffer (red, green, blue, unused) as cairo's RGB24.
void CopyFrame()
{
    // Cairo must finish its own pending drawing before the pixels are touched directly.
    cairo_surface_flush(g_picture);
    unsigned char* rows = cairo_image_surface_get_data(g_picture);
    // In bytes, and chosen by cairo, so rows are stepped by it rather than by RENDER_WIDTH * 4.
    const int stride = cairo_image_surface_get_stride(g_picture);
    const unsigned char* frame = GetFrameBuffer();
    for (int y = 0; y < RENDER_HEIGHT; ++y)
    {
        auto* out = reinterpret_cast<std::uint32_t*>(rows + y * stride);
        for (int x = 0; x < RENDER_WIDTH; ++x)
        {
            const unsigned char* p = frame + 4 * (y * RENDER_WIDTH + x);
            // One native-endian word with red in bits 16 to 23: bytes 255, 128, 0 give 0xFF8000.
            out[x] = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        }
    }
    // Tells cairo the pixels changed behind its back, so that it drops any cached copy.
    cairo_surface_mark_dirty(g_picture);
}

gboolean Draw(GtkWidget* area, cairo_t* cr, gpointer)
{
    GtkStyleContext* style = gtk_widget_get_style_context(gtk_widget_get_toplevel(area));
    const int width = gtk_widget_get_allocated_width(area);
    const int height = gtk_widget_get_allocated_height(area);
    gtk_render_background(style, cr, 0, 0, width, height);
    const int margin = Scaled(10);
    // An area of 461 by 444 at scale 1 gives min(441, 424) = 424.
    const int side = std::min(width - 2 * margin, height - 2 * margin);
    if (side <= 0)
        return FALSE;
    cairo_save(cr);
    cairo_translate(cr, margin, margin);
    // Follows the translation, so the margin itself is not scaled.
    cairo_scale(cr, static_cast<double>(side) / RENDER_WIDTH,
                static_cast<double>(side) / RENDER_HEIGHT);
    cairo_set_source_surface(cr, g_picture, 0, 0);
    // The filter belongs to the current source pattern, so it is set after the surface becomes the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, RENDER_WIDTH, RENDER_HEIGHT);
    cairo_fill(cr);
    cairo_restore(cr);
    return FALSE;
}

void RenderClicked(GtkButton*, gpointer area)
{
    Render();
    CopyFrame();
    // Only marks the area; Draw runs later, from the main loop.
    gtk_widget_queue_draw(GTK_WIDGET(area));
}

GtkWidget* Button(GtkWidget* column, const char* label, int x, int y, int width, int height)
{
    GtkWidget* button = gtk_button_new_with_label(label);
    gtk_widget_set_size_request(button, Scaled(width), Scaled(height));
    gtk_fixed_put(GTK_FIXED(column), button, Scaled(x), Scaled(y));
    return button;
}
} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const double resolution = gdk_screen_get_resolution(gdk_screen_get_default());
    // GDK reports -1 when no resolution is set; the scale is then 1.
    g_scale = resolution > 0 ? resolution / 96.0 : 1.0;
    InitRender();
    g_picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RENDER_WIDTH, RENDER_HEIGHT);
    CopyFrame();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "quorle");
    gtk_window_set_default_size(GTK_WINDOW(window), Scaled(571), Scaled(444));
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // The buttons' column ends where the picture's margin begins, as in quorle.
    GtkWidget* column = gtk_fixed_new();
    // 110 plus the picture's margin of 10 puts its left edge at 120, as in the dialog.
    gtk_widget_set_size_request(column, Scaled(110), -1);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_hexpand(area, TRUE);
    gtk_widget_set_vexpand(area, TRUE);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), nullptr);
    g_signal_connect_swapped(Button(column, "OK", 12, 11, 88, 23), "clicked",
                             G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect_swapped(Button(column, "Cancel", 12, 46, 88, 23), "clicked",
                             G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect(Button(column, "Render", 12, 80, 89, 46), "clicked", G_CALLBACK(RenderClicked),
                     area);
    gtk_box_pack_start(GTK_BOX(box), column, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    // Draw reads the surface for as long as the loop runs, so it is released only afterwards.
    cairo_surface_destroy(g_picture);
    return 0;
}
