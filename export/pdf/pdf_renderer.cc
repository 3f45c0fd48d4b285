#include "export/pdf/pdf_renderer.h"

#include <cairo-pdf.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <memory>

#include "export/pdf/markdown_blocks.h"
#include "export/pdf/page_layout.h"
#include "export/pdf/page_style.h"
#include "export/pdf/pdf_errors.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"

namespace solvane {
namespace {

std::string valid_utf8(std::string_view text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

Error render_error(std::string_view cause) { return command_error(kRenderPdfFailed, cause); }

}  // namespace

Result<std::string> render_pdf_bytes(std::string_view title, std::string_view body) {
  const std::string markdown = trim_white_space(body).empty()
                                   ? "# " + std::string(title) + "\n"
                                   : std::string(body);
  auto blocks = pdf::parse_markdown_blocks(valid_utf8(markdown));
  if (!blocks.ok()) return render_error(blocks.error());

  std::string bytes;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_pdf_surface_create_for_stream(
          [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
          },
          &bytes, pdf::style::kPageWidth, pdf::style::kPageHeight),
      cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return render_error(cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  const std::string document_title = valid_utf8(title);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, document_title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Solvane");

  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  // A font map of this call's own: Pango font maps are not shared across threads.
  std::unique_ptr<PangoFontMap, decltype(&g_object_unref)> fonts(pango_cairo_font_map_new(),
                                                                  g_object_unref);
  std::unique_ptr<PangoContext, decltype(&g_object_unref)> context(
      pango_font_map_create_context(fonts.get()), g_object_unref);
  pango_cairo_context_set_resolution(context.get(), 72.0);
  pango_context_set_round_glyph_positions(context.get(), FALSE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  pango_cairo_update_context(cr.get(), context.get());

  auto pages = pdf::paint_blocks(cr.get(), context.get(), *blocks);
  if (!pages.ok()) return render_error(pages.error());
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return render_error(cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  return bytes;
}

}  // namespace solvane
