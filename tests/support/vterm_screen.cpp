/*
 * Keeps a libvterm terminal and turns its state into text and cursor values for the tests. Bytes
 * enter through feed, and while libvterm parses them it calls back into this object, which gathers
 * cursor properties, bells and replies. Cell contents and the cursor's position are instead asked
 * of libvterm when needed. Callers count rows and columns from 1 and libvterm from 0, so row and
 * cursor convert between them.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <sstream>

#include "platform/charset/cp437.h"

namespace quelb_test {

// Owns the VTerm; the screen belongs to it and goes with it in vterm_free, so it is not freed
// separately.
struct VtermScreen::Vt {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  ~Vt() {
    if (vt) vterm_free(vt);
  }
};

// The `user` pointer is the VtermScreen that the constructor registers, so the object must stay at
// one address for as long as libvterm may call back.
struct VtermScreen::Callbacks {
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    VtermCursor& c = static_cast<VtermScreen*>(user)->cursor_props_;
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        c.visible = val->boolean != 0;
        break;
      case VTERM_PROP_CURSORBLINK:
        c.blinking = val->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        c.shape = val->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? VtermCursor::Shape::kUnderline
                  : val->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? VtermCursor::Shape::kBar
                                                                   : VtermCursor::Shape::kBlock;
        break;
      default:
        break;
    }
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
  }
  // The bytes are appended by length, since they are not promised to end in a zero.
  static void output(const char* s, std::size_t len, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(s, len);
  }
};

namespace {

// libvterm keeps a pointer to this table, so it must outlive each screen. Null entries are events
// it does not report.
const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &VtermScreen::Callbacks::settermprop,
    .bell = &VtermScreen::Callbacks::bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

VtermScreen::VtermScreen(int rows, int cols)
    : vt_(std::make_unique<Vt>()), rows_(rows), cols_(cols) {
  vt_->vt = vterm_new(rows, cols);
  vterm_set_utf8(vt_->vt, 1);
  vterm_output_set_callback(vt_->vt, &Callbacks::output, this);
  vt_->screen = vterm_obtain_screen(vt_->vt);
  vterm_screen_set_callbacks(vt_->screen, &kScreenCallbacks, this);
  // The reset comes after the callbacks are set, so the initial cursor properties it announces
  // reach cursor_props_.
  vterm_screen_reset(vt_->screen, 1);
}

// Defined here because unique_ptr needs the complete Vt to delete it, and the header only declares
// that type.
VtermScreen::~VtermScreen() = default;

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_->vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(vt_->screen);
}

void VtermScreen::resize(int rows, int cols) {
  // Kept in step with libvterm's size, since row and dump take their loop limits from these.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_->vt, rows, cols);
  vterm_screen_flush_damage(vt_->screen);
}

std::string VtermScreen::row(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vt_->screen, VTermPos{row - 1, col}, &cell);
    if (cell.width == 0 && col > 0) continue;  // the right half of a wide character
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    // A cell can hold a base character followed by combining marks: "e" with U+0301 adds 1 + 2
    // bytes of UTF-8 for one column.
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
      platform::append_utf8(text, static_cast<char32_t>(cell.chars[k]));
  }
  return text;
}

std::string VtermScreen::trimmed_row(int r) const {
  std::string text = row(r);
  // For "ab  " the last non-blank is at 1, so erasing starts at 2. In an all-blank row npos + 1
  // wraps to 0 and the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Joins the properties saved by the callback with the position read now; libvterm's 0,0 becomes
// row 1, column 1.
VtermCursor VtermScreen::cursor() const {
  VtermCursor c = cursor_props_;
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->vt), &pos);
  c.row = pos.row + 1;
  c.col = pos.col + 1;
  return c;
}

std::string VtermScreen::dump() const {
  std::ostringstream out;
  const VtermCursor c = cursor();
  out << "libvterm screen " << rows_ << "x" << cols_ << ", cursor at row " << c.row << " column "
      << c.col << (c.visible ? "" : " (hidden)") << ":\n";
  for (int r = 1; r <= rows_; ++r)
    out << "  |" << trimmed_row(r) << "\n";
  return out.str();
}

std::string VtermScreen::take_replies() {
  std::string replies;
  // The swap leaves replies_ empty, so each reply is handed out once.
  replies.swap(replies_);
  return replies;
}

}  // namespace quelb_test
