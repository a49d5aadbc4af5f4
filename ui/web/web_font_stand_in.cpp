// The installed IPA P Gothic, measured on a canvas as GTK measures it with hinted metrics:
// every advance in whole pixels; the height is the font's Windows ascent and descent (1802 and
// 401 of its 2048 units), each rounded, which a canvas does not report.
#include "ui/web/web_font_stand_in.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

const char WEB_DIALOG_FONT_FAMILY[] = "IPAPGothic";

EM_JS(int, quorle_stand_in_measure, (int pixel_size), {
    const context = document.createElement('canvas').getContext('2d');
    context.font = pixel_size + 'px IPAPGothic';
    let extent = 0;
    for (let c = 65; c < 91; ++c)
        extent += Math.round(context.measureText(String.fromCharCode(c)).width) +
                  Math.round(context.measureText(String.fromCharCode(c + 32)).width);
    return extent;
});

int WebFontHeight(int pixel_size)
{
    return (1802 * pixel_size + 1024) / 2048 + (401 * pixel_size + 1024) / 2048;
}

int WebFontAlphabetExtent(int pixel_size)
{
    return quorle_stand_in_measure(pixel_size);
}
