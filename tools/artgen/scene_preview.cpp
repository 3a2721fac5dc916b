// Scene previews: pictures pasted by design rectangle (top-left corner) or by design point (centre,
// y up) with a scale, in the screens' drawing order.
#include "tools/artgen/scene_preview.h"

#include <vector>

#include "tools/artgen/picture_writer.h"

namespace artgen {
namespace {

// Pastes pictures from the art table onto 768 x 1024 frames and writes one PNG each for the spa,
// make-up and dress-up scenes. A scene is a list of placements painted in list order, so later
// entries cover earlier ones. compose renders each picture, places it and frees it before the
// next. Positions come in two kinds, and the centred flag tells them apart: without it x and y are
// the top-left corner with y down, with it they are the centre with y up.
struct Placement {
    std::string name;
    double x, y;         // rectangle corner (y down), or centre (y up) when centred
    bool centred = false;
    double scale = 1.0;
    bool flipX = false;  // mirrored, as the spa shows its shower
};

bool compose(const ArtTable& table, const std::vector<Placement>& items, const std::string& path) {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    cairo_t* cr = cairo_create(frame);
    cairo_set_source_rgb(cr, 0.8, 0.9, 0.94);
    cairo_paint(cr);
    for (const Placement& p : items) {
        auto it = table.entries().find(p.name);
        // A name the table does not hold is passed over without a message and the result can still
        // be true, so a misspelt name shows only as a gap in the preview.
        if (it == table.entries().end()) continue;
        cairo_surface_t* picture = renderPicture(it->second);
        const double w = it->second.width * p.scale, h = it->second.height * p.scale;
        const double left = p.centred ? p.x - w / 2 : p.x;
        // Turns a centre measured from the bottom into a top edge measured from the top. The
        // dress-up eyes at y 864 have their centre at 1024 - 864 = 160, and half the scaled height
        // is then taken off.
        const double top = p.centred ? (1024 - p.y) - h / 2 : p.y;
        cairo_save(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, p.scale, p.scale);
        if (p.flipX) {
            // Mirroring alone would put the picture to the left of its place, so it is first moved
            // right by its width. The width is unscaled because the scale above already applies;
            // together the two steps send x to width - x.
            cairo_translate(cr, it->second.width, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Restoring the context has dropped its hold on the picture, so this frees it. A picture
        // listed several times is rendered afresh each time.
        cairo_surface_destroy(picture);
    }
    cairo_destroy(cr);
    const bool ok = writePng(frame, path);
    cairo_surface_destroy(frame);
    return ok;
}

}  // namespace

bool writeScenePreviews(const ArtTable& table, const std::string& dir) {
    // The corner positions repeat by hand the rectangles in face_model.h, such as 35, 238 for the
    // body and 165, 144 for the towel, so a change there must be made here too. The towel follows
    // the face layers and lies over them.
    const std::vector<Placement> spa = {
        {"ipad_BG_7.jpg", 0, 0},
        {"ipad_L_MO_Body2.png", 35, 238},
        {"ipad_L_MO_Mask_2.png", 237, 323},
        {"ipad_L_MO_Eye_1.png", 251, 448},
        {"ipad_L_MO_Brow_1.png", 236, 404},
        {"ipad_L_MO_Lip_1.png", 326, 599},
        {"ipad_L_MO_Tawel.png", 165, 144},
        {"ipad_L_MO_Ex_Brow_1.png", 271, 606, true}, {"ipad_L_MO_Ex_Brow_5.png", 301, 602, true},
        {"ipad_L_MO_Ex_Brow_9.png", 432, 598, true}, {"ipad_L_MO_Ex_Brow_12.png", 465, 604, true},
        {"ipad_L_MO_Mask_5.png", 383, 702, true}, {"ipad_L_MO_Mask_5.png", 306, 638, true},
        {"ipad-Dot@2x.png", 381, 636, true}, {"ipad_L_MO_Mask_5.png", 439, 494, true},
        {"ipad_L_MO_Mask_5.png", 496, 481, true}, {"ipad_L_MO_Mask_5.png", 453, 428, true},
        {"ipad_L_MO_Mask_5.png", 324, 460, true}, {"ipad_L_MO_Mask_5.png", 278, 447, true},
        {"ipad_L_MO_Mask_7.png", 305, 537, true, 0.9}, {"ipad_L_MO_Mask_7.png", 680, 371, true, 0.9},
        {"Water_drop.png", 388, 707, true}, {"SP_Star_Big.png", 75, 848, true},
        {"Ipad_Bottem_Slider.png", 384, 68, true},
        {"shower.png", 430, 560, true, 1.0, true}, {"Tawel_2-ipad.png", 525, 95, true},
        {"Ipad_Menu.png", 60, 884, true}, {"Ipad_Arrow_1.png", 710, 884, true}, {"Ipad_Arrow_2.png", 600, 884, true},
    };
    // The face layers use the same corners as in the spa. The eye back comes before the eyes and
    // brows so that they stay on top, and the hair goes over the whole face.
    const std::vector<Placement> makeup = {
        {"ipad_BG_8.jpg", 0, 0},
        {"ipad_L_MO_Body2.png", 35, 238},
        {"ipad_L_MO_Eey_Back_2.png", 233, 412},
        {"ipad_L_MO_Lip_1_2.png", 326, 599},
        {"ipad_L_MO_Chick_1.png", 241, 495},
        {"ipad_L_MO_Eye_2.png", 251, 448},
        {"ipad_L_MO_Brow_1.png", 236, 404},
        {"ipad_Hair.png", 114, 167},
        {"Ipad_Bottem_Slider.png", 384, 65, true},
        {"ipad_Lance_On.png", 150, 120, true}, {"ipad_Eye_Brow_Box_1.png", 400, 100, true},
        {"ipad_Makeup_Box.png", 650, 120, true},
        {"Ipad_Menu.png", 60, 884, true}, {"Ipad_Arrow_1.png", 710, 884, true}, {"Ipad_Arrow_2.png", 600, 884, true},
    };
    // The face layers shrink around the eye point (391, 864), mostly by 0.28. In face space the
    // brows' centre is 63 units above the eyes' (481 - 418), and 63 x 0.28 is about 18, which
    // gives the brows' y of 882. Moving the eyes or changing the scale means working out the other
    // layers again.
    const std::vector<Placement> dressup = {
        {"ipad_BG_3.jpg", 0, 0},
        {"ipad_Body.png", 139, 94},
        {"ipad_L_MO_Eey_Back_3.png", 391, 870, true, 0.28},
        {"ipad_L_MO_Eey_Brow_Type_1_1.png", 391, 864.5, true, 0.28},
        {"ipad_L_MO_Chick_2.png", 391, 835, true, 0.33},
        {"ipad_L_MO_Eye_3.png", 391, 864, true, 0.28},
        {"ipad_L_MO_Brow_2.png", 391, 882, true, 0.28},
        {"ipad_L_MO_Lip_1.png", 391, 824, true, 0.28},
        {"ipad_S_MO_Hair_2.png", 186, 68},
        {"ipad_socks_1.png", 320, 544},
        {"ipad_MO_Gogle_6.png", 324, 783},
        {"ipad_MO_Dress_5.png", 35, 234},
        {"ipad_MO_Purse_1.png", 339, 53},
        {"ipad_MO_Neckles_1.png", 351, 227},
        {"ipad_Gloves_1.png", 136, 331},
        {"ipad_Flower_1.png", 101, 204},
        {"Ipad_Bottem_Slider.png", 384, 65, true},
        {"ipad_Buti.png", 150, 110, true}, {"ipad_Comb.png", 400, 110, true}, {"ipad_Dress.png", 650, 110, true},
        {"ipad_MO_Buti_1.png", 342, 170},
        {"Ipad_Menu.png", 60, 884, true}, {"Ipad_Arrow_1.png", 710, 884, true}, {"Ipad_Arrow_2.png", 600, 884, true},
    };
    // The first scene that cannot be written stops the rest. The folder must already exist,
    // because opening a file for writing does not create it.
    return compose(table, spa, dir + "/spa.png") && compose(table, makeup, dir + "/makeup.png") &&
           compose(table, dressup, dir + "/dressup.png");
}

}  // namespace artgen
