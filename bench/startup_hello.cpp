// The reference of the start-up benchmark: a program that links SDL, cairo
// and pango, as the application does, draws "登录" in the CJK font on a
// phone-sized surface at 2x and writes it as a PNG.
//   startup_hello OUT.png
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Keeps SDL linked, as in the application, without opening a display.
    SDL_SetMainReady();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, 2, 2);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 17px");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "登录", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 160, 300);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}
