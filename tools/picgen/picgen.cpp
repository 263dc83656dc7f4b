// Draws the package pictures from their descriptions (tools/picgen/pictures/*.json, one file per
// group of screens) with Cairo, so the artwork lives in the tree as readable vector data rather
// than as opaque files.
//
//   picgen DESCRIPTION.json... OUTPUT_DIR
//
// Shapes are shared: a picture of one file may use a shape named in another. A name (of a
// picture or a shape) is described once in all the files.
// Each picture has a name, a size in points and a list of drawing steps in points; it is
// written at scale 2 as "<stem>@2x.png" (a name that already ends in "@2x.png" stays as it is).
// Steps: "fill" (the whole picture), "rect" (x, y, w, h, optional corner radius), "circle"
// (cx, cy, r), "path" (SVG-like: M L C Q Z, absolute), "text" (Pango, centred on x or
// left-aligned), "use" (a named shape of "shapes", moved by dx/dy, scaled by s, with its
// colours replaced by "color"). A shape step paints with "fill" and/or "stroke" + "width";
// "gradient" [x0, y0, x1, y1, from, to] fills with a linear gradient.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr double kScale = 2;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba parseColor(const std::string& text, double alpha = 1) {
    Rgba c;
    c.a = alpha;
    if (text.size() == 7 && text[0] == '#') {
        auto hex = [&](int i) { return std::stoi(text.substr(i, 2), nullptr, 16) / 255.0; };
        c.r = hex(1);
        c.g = hex(3);
        c.b = hex(5);
    }
    return c;
}

void setSource(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A colour of a step: its own, or the one a "use" passes down in place of "$color".
std::string colorOf(const json& value, const std::string& inherited) {
    std::string text = value.get<std::string>();
    return text == "$color" && !inherited.empty() ? inherited : text;
}

void tracePath(cairo_t* cr, const std::string& d) {
    std::istringstream in(d);
    char command = 0;
    auto number = [&](double& v) {
        in >> std::ws;
        if (in.peek() == ',') in.get();
        return static_cast<bool>(in >> v);
    };
    while (in >> std::ws && !in.eof()) {
        int next = in.peek();
        if (std::isalpha(next)) command = static_cast<char>(in.get());
        double x1, y1, x2, y2, x3, y3;
        switch (command) {
        case 'M':
            if (!number(x1) || !number(y1)) return;
            cairo_move_to(cr, x1, y1);
            command = 'L';
            break;
        case 'L':
            if (!number(x1) || !number(y1)) return;
            cairo_line_to(cr, x1, y1);
            break;
        case 'C':
            if (!number(x1) || !number(y1) || !number(x2) || !number(y2) || !number(x3) || !number(y3)) return;
            cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
            break;
        case 'Q': {
            if (!number(x1) || !number(y1) || !number(x2) || !number(y2)) return;
            double x0, y0;
            cairo_get_current_point(cr, &x0, &y0);
            cairo_curve_to(cr, x0 + 2.0 / 3 * (x1 - x0), y0 + 2.0 / 3 * (y1 - y0), x2 + 2.0 / 3 * (x1 - x2),
                           y2 + 2.0 / 3 * (y1 - y2), x2, y2);
            break;
        }
        case 'Z':
            cairo_close_path(cr);
            command = 0;
            break;
        default:
            return;
        }
    }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    const double pi = 3.14159265358979;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Fills and/or strokes the current path as the step asks.
void paint(cairo_t* cr, const json& step, const std::string& color) {
    double alpha = step.value("alpha", 1.0);
    if (step.contains("gradient")) {
        const json& g = step["gradient"];
        cairo_pattern_t* pattern = cairo_pattern_create_linear(g[0], g[1], g[2], g[3]);
        Rgba from = parseColor(colorOf(g[4], color), alpha), to = parseColor(colorOf(g[5], color), alpha);
        cairo_pattern_add_color_stop_rgba(pattern, 0, from.r, from.g, from.b, from.a);
        cairo_pattern_add_color_stop_rgba(pattern, 1, to.r, to.g, to.b, to.a);
        cairo_set_source(cr, pattern);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(pattern);
    }
    if (step.contains("fill")) {
        setSource(cr, parseColor(colorOf(step["fill"], color), alpha));
        cairo_fill_preserve(cr);
    }
    if (step.contains("stroke")) {
        setSource(cr, parseColor(colorOf(step["stroke"], color), alpha));
        cairo_set_line_width(cr, step.value("width", 1.0));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void drawText(cairo_t* cr, const json& step, const std::string& color) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    std::string font = step.value("font", std::string("Noto Sans CJK SC"));
    font += step.value("bold", false) ? " Bold " : " ";
    font += std::to_string(step.value("size", 12.0)) + "px";
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    std::string text = step["text"].get<std::string>();
    pango_layout_set_text(layout, text.c_str(), -1);
    if (step.contains("spacing")) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(step["spacing"].get<double>() * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double x = step.value("x", 0.0), y = step.value("y", 0.0);
    // x is the centre unless the step says "left"; y is the middle of the line.
    if (step.value("align", std::string("center")) == "center") x -= logical.width / 2.0;
    y -= logical.height / 2.0;
    cairo_move_to(cr, x, y);
    setSource(cr, parseColor(colorOf(step.value("color", json("#000000")), color), step.value("alpha", 1.0)));
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

void drawSteps(cairo_t* cr, const json& steps, const json& shapes, const std::string& color, int depth = 0);

void drawStep(cairo_t* cr, const json& step, const json& shapes, const std::string& color, int depth) {
    if (step.contains("use")) {
        const std::string name = step["use"].get<std::string>();
        if (depth > 8 || !shapes.contains(name)) {
            std::cerr << "picgen: unknown shape " << name << "\n";
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, step.value("dx", 0.0), step.value("dy", 0.0));
        double s = step.value("s", 1.0);
        cairo_scale(cr, s, s);
        std::string passed = step.contains("color") ? colorOf(step["color"], color) : color;
        drawSteps(cr, shapes[name], shapes, passed, depth + 1);
        cairo_restore(cr);
    } else if (step.contains("text")) {
        drawText(cr, step, color);
    } else if (step.contains("rect")) {
        const json& r = step["rect"];
        roundedRect(cr, r[0], r[1], r[2], r[3], r.size() > 4 ? r[4].get<double>() : 0.0);
        paint(cr, step, color);
    } else if (step.contains("circle")) {
        const json& c = step["circle"];
        cairo_new_sub_path(cr);
        cairo_arc(cr, c[0], c[1], c[2], 0, 2 * 3.14159265358979);
        paint(cr, step, color);
    } else if (step.contains("path")) {
        tracePath(cr, step["path"].get<std::string>());
        paint(cr, step, color);
    } else if (step.contains("fill") || step.contains("gradient")) {
        cairo_rectangle(cr, 0, 0, 1e4, 1e4);
        paint(cr, step, color);
    }
}

void drawSteps(cairo_t* cr, const json& steps, const json& shapes, const std::string& color, int depth) {
    for (const json& step : steps) drawStep(cr, step, shapes, color, depth);
}

std::string fileNameFor(const std::string& name) {
    const std::string suffix = "@2x.png";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name;
    std::string stem = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? name.substr(0, name.size() - 4) : name;
    return stem + suffix;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: picgen DESCRIPTION.json... OUTPUT_DIR\n";
        return 2;
    }
    const std::string outputDir = argv[argc - 1];
    json shapes = json::object();
    json pictures = json::array();
    std::set<std::string> drawnNames;
    for (int i = 1; i < argc - 1; ++i) {
        std::ifstream in(argv[i]);
        json description = json::parse(in, nullptr, false);
        if (!description.is_object() || !description["pictures"].is_array()) {
            std::cerr << "picgen: " << argv[i] << " is not a picture description\n";
            return 1;
        }
        const json fileShapes = description.value("shapes", json::object());
        for (auto& [name, shape] : fileShapes.items()) {
            if (shapes.contains(name)) {
                std::cerr << "picgen: shape " << name << " is described twice\n";
                return 1;
            }
            shapes[name] = shape;
        }
        for (json& picture : description["pictures"]) {
            const std::string name = picture.value("name", std::string());
            if (!drawnNames.insert(name).second) {
                std::cerr << "picgen: picture " << name << " is described twice\n";
                return 1;
            }
            pictures.push_back(std::move(picture));
        }
    }
    int failures = 0;
    for (const json& picture : pictures) {
        const std::string name = picture.at("name").get<std::string>();
        double w = picture.at("size")[0], h = picture.at("size")[1];
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w * kScale + 0.5), int(h * kScale + 0.5));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        drawSteps(cr, picture.value("draw", json::array()), shapes, picture.value("color", std::string()));
        cairo_destroy(cr);
        std::string path = outputDir + "/" + fileNameFor(name);
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "picgen: cannot write " << path << "\n";
            ++failures;
        }
        cairo_surface_destroy(surface);
    }
    return failures ? 1 : 0;
}
