// Test helper: acts on the screen as a user would, with the X server's test extension moving
// the pointer and pressing its button or keys.
//
//   ovix-x-input drag X Y FILE...
//     Opens a small window that offers the files as a drag source, then makes two drags: one
//     over (X, Y) and back, released over its own window (the target sees enter, motion and
//     leave), and one released over (X, Y) (the target sees enter, motion and the drop). Each
//     drag goes on once the toolkit has begun it, the next one once it has ended (a refused
//     drag slides back first; a dropped one ends once the target has taken the files). Status 13
//     when the source window did not take the pointer, or a drag did not begin or end, within
//     20 s.
//   ovix-x-input key TITLE KEY
//     Waits (up to 20 s) for a window titled TITLE, gives it the keyboard and presses KEY (an X
//     key name such as Escape).
//   ovix-x-input type TITLE TEXT
//     The same, but types TEXT (letters, digits and / . - _ space) and then presses Return.
//   ovix-x-input dialog-key TITLE KEY
//     As key, for a dialog titled TITLE (a window transient for another), so that a message box
//     that bears its main window's title is told apart from it. KEY may carry "alt+" ("alt+y"
//     answers Yes through the button's mnemonic).
//   ovix-x-input clipboard
//     Prints the text that the clipboard (CLIPBOARD selection) holds; status 8 when it holds none.
//   ovix-x-input copy TEXT
//     Copies TEXT as another program would, and ends once another program has taken the
//     clipboard over (status 10 when none did within 20 s, 12 when it could not take it).
//   ovix-x-input keep-clipboard
//     Keeps what the clipboard holds as a desktop's clipboard manager does: each new text is taken
//     over at once, so that it outlives the program that copied it; an owner that holds no text is
//     left alone. Prints "keeping" once the X server sends it every change of the clipboard's
//     owner, then "kept " and the SHA-256 of each text (never the text) once it holds it, and runs
//     until it is ended. Says on standard error why it could not start: status 3 when the display
//     takes no client within 20 s, 11 when it does not tell of clipboard changes.
//   ovix-x-input close TITLE
//     Waits (up to 20 s) for a window titled TITLE and asks it to close, as the window manager's
//     close button does.
//
// Ends with status 0 once done.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Plan {
  Display* display = nullptr;
  int source_x = 1100, source_y = 100;  // middle of the source window
  int target_x = 0, target_y = 0;
  std::vector<std::string> uris;
  // Pointer positions, and {kPress, 0}, {kRelease, 0}, {kReady, 0}, {kBegun, 0}, {kEnded, 0}.
  std::vector<std::pair<int, int>> steps;
  std::size_t next = 0;
  bool moved = false;                 // the source window has seen the pointer move
  bool begun = false, ended = false;  // what the toolkit has told of the drag under way
  int waited = 0;                     // steps spent waiting for one of them
  int status = 0;
};

constexpr int kPress = -1, kRelease = -2;
// Waits: until the source window sees the pointer's moves as any window does (shown, and no
// drag holds the pointer any more), or until the toolkit has begun, or ended, the drag.
constexpr int kReady = -3, kBegun = -4, kEnded = -5;
constexpr int kStepMs = 25;
constexpr int kMostWaitedSteps = 20000 / kStepMs;

// Steps `first` to `last` of the `count` equal steps from one point to the other.
void travel(Plan& plan, int from_x, int from_y, int to_x, int to_y, int count, int first = 1, int last = 0) {
  for (int i = first; i <= (last == 0 ? count : last); ++i) {
    plan.steps.emplace_back(from_x + (to_x - from_x) * i / count, from_y + (to_y - from_y) * i / count);
  }
}

void one_drag(Plan& plan, bool drop) {
  plan.steps.emplace_back(plan.source_x, plan.source_y);
  plan.steps.emplace_back(kReady, 0);
  plan.steps.emplace_back(kPress, 0);
  // The first step is still over the source, past the toolkit's threshold: the drag begins there,
  // and the rest of the way is the drag's own.
  travel(plan, plan.source_x, plan.source_y, plan.target_x, plan.target_y, 12, 1, 1);
  plan.steps.emplace_back(kBegun, 0);
  travel(plan, plan.source_x, plan.source_y, plan.target_x, plan.target_y, 12, 2);
  travel(plan, plan.target_x, plan.target_y, plan.target_x + 15, plan.target_y + 10, 5);
  if (!drop) travel(plan, plan.target_x + 15, plan.target_y + 10, plan.source_x, plan.source_y, 12);
  plan.steps.emplace_back(kRelease, 0);
  plan.steps.emplace_back(kEnded, 0);
}

gboolean step(gpointer data) {
  auto& plan = *static_cast<Plan*>(data);
  if (plan.next == plan.steps.size()) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  const auto [x, y] = plan.steps[plan.next];
  if (x == kReady || x == kBegun || x == kEnded) {
    bool& told = x == kReady ? plan.moved : x == kBegun ? plan.begun : plan.ended;
    if (x == kReady && plan.waited == 0) told = false;
    if (!told) {
      if (x == kReady) {  // a pixel to and fro, over the source
        XTestFakeMotionEvent(plan.display, -1, plan.source_x + 1 - plan.waited % 2, plan.source_y, CurrentTime);
        XFlush(plan.display);
      }
      if (++plan.waited < kMostWaitedSteps) return G_SOURCE_CONTINUE;
      const char* what = x == kReady   ? "did not see the pointer move"
                         : x == kBegun ? "did not begin the drag"
                                       : "did not end the drag";
      std::fprintf(stderr, "drag: the source %s within 20 s\n", what);
      plan.status = 13;
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    }
    told = false;
    plan.waited = 0;
    ++plan.next;
    return G_SOURCE_CONTINUE;
  }
  ++plan.next;
  if (x == kPress || x == kRelease) {
    XTestFakeButtonEvent(plan.display, 1, x == kPress ? True : False, CurrentTime);
  } else {
    XTestFakeMotionEvent(plan.display, -1, x, y, CurrentTime);
  }
  XFlush(plan.display);
  return G_SOURCE_CONTINUE;
}

void provide_uris(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer raw) {
  auto& plan = *static_cast<Plan*>(raw);
  std::vector<gchar*> uris;
  for (auto& uri : plan.uris) uris.push_back(uri.data());
  uris.push_back(nullptr);
  gtk_selection_data_set_uris(data, uris.data());
}

// Windows come and go while the tree is walked (a dialog's popups, the page's own windows): an
// error about a window that is already gone is not a failure of the walk, so it is only counted.
int ignore_vanished_window(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) return 0;
  char text[256];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s\n", text);
  std::_Exit(9);
}

// The viewable top-level window titled `title` (with `dialog`: only one transient for another
// window), or None.
Window find_window(Display* display, Window parent, const char* title, bool dialog = false) {
  Window root_return, parent_return, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return None;
  Window found = None;
  for (unsigned i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        XFetchName(display, children[i], &name) && name != nullptr) {
      Window owner = None;
      if (std::strcmp(name, title) == 0 && (!dialog || XGetTransientForHint(display, children[i], &owner))) {
        found = children[i];
      }
    }
    if (name != nullptr) XFree(name);
    if (found == None) found = find_window(display, children[i], title, dialog);
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct Stroke {
  KeySym key;
  bool shift;
  bool alt = false;
};

// The strokes that type `text`, or an empty list when a character has no key here.
std::vector<Stroke> strokes_for(const std::string& text) {
  std::vector<Stroke> strokes;
  for (const unsigned char c : text) {
    if (std::isalnum(c)) {
      strokes.push_back(
          {XStringToKeysym(std::string(1, static_cast<char>(std::tolower(c))).c_str()), std::isupper(c) != 0});
    } else if (c == '/') {
      strokes.push_back({XK_slash, false});
    } else if (c == '.') {
      strokes.push_back({XK_period, false});
    } else if (c == '-') {
      strokes.push_back({XK_minus, false});
    } else if (c == '_') {
      strokes.push_back({XK_minus, true});
    } else if (c == ' ') {
      strokes.push_back({XK_space, false});
    } else {
      return {};
    }
  }
  return strokes;
}

// How long a window the helper acts on may take to come: on a machine whose cores are all busy a
// dialog that shows in a second can take a minute (the tests wait for the helper longer still).
constexpr std::chrono::seconds kWindowWait{120};

int press_keys(const char* title, const std::vector<Stroke>& strokes, bool dialog = false) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return 5;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
  const auto end = std::chrono::steady_clock::now() + kWindowWait;
  while (std::chrono::steady_clock::now() < end) {
    if (Window window = find_window(display, DefaultRootWindow(display), title, dialog); window != None) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it settle
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      for (const auto& stroke : strokes) {
        const KeyCode code = XKeysymToKeycode(display, stroke.key);
        if (code == 0) return 6;
        if (stroke.alt) XTestFakeKeyEvent(display, alt, True, CurrentTime);
        if (stroke.shift) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (stroke.shift) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        if (stroke.alt) XTestFakeKeyEvent(display, alt, False, CurrentTime);
        XSync(display, False);
        // The first stroke may open something (a file dialog's location field): give it time,
        // generously, since the machine may be busy with other tests.
        std::this_thread::sleep_for(std::chrono::milliseconds(&stroke == &strokes.front() ? 1500 : 60));
      }
      XCloseDisplay(display);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(display);
  std::fprintf(stderr, "x-input: no window titled \"%s\" came within %lld s\n", title,
               static_cast<long long>(kWindowWait.count()));
  return 7;
}

int drag_files(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return 3;
  Plan plan;
  plan.target_x = std::atoi(argv[1]);
  plan.target_y = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
    if (uri == nullptr) return 4;
    plan.uris.emplace_back(uri);
    g_free(uri);
  }
  plan.display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(plan.display, &event_base, &error_base, &major, &minor)) return 5;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
  gtk_window_move(GTK_WINDOW(window), plan.source_x - 80, plan.source_y - 80);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetEntry target = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(provide_uris), &plan);
  gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer raw) -> gboolean {
                     static_cast<Plan*>(raw)->moved = true;
                     return FALSE;
                   }),
                   &plan);
  g_signal_connect(
      area, "drag-begin",
      G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer raw) { static_cast<Plan*>(raw)->begun = true; }), &plan);
  g_signal_connect(
      area, "drag-end",
      G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer raw) { static_cast<Plan*>(raw)->ended = true; }), &plan);
  // The pointer moves once the server shows the source window.
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer raw) -> gboolean {
                     g_timeout_add(kStepMs, step, raw);
                     return FALSE;
                   }),
                   &plan);
  one_drag(plan, false);
  one_drag(plan, true);
  gtk_widget_show_all(window);
  gtk_main();
  return plan.status;
}

int print_clipboard() {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return 3;
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (text == nullptr) return 8;
  std::fputs(text, stdout);
  g_free(text);
  return 0;
}

// Text this program puts on the clipboard, served for as long as it holds it. `cleared` runs when
// another program takes the clipboard over.
struct HeldText {
  std::string text;
  void (*cleared)() = nullptr;
};
HeldText held;

// True once the clipboard is this program's.
bool hold_text(GtkClipboard* clipboard, const std::string& text) {
  held.text = text;
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  int count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  const gboolean held_now = gtk_clipboard_set_with_owner(
      clipboard, targets, static_cast<guint>(count),
      +[](GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
        gtk_selection_data_set_text(data, held.text.c_str(), -1);
      },
      +[](GtkClipboard*, gpointer) {
        if (held.cleared != nullptr) held.cleared();
      },
      G_OBJECT(clipboard));
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
  return held_now != FALSE;
}

int copy_text(const char* text) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return 3;
  static bool taken = false;
  held.cleared = [] {
    taken = true;
    gtk_main_quit();
  };
  if (!hold_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text)) {
    std::fputs("copy: the clipboard could not be taken\n", stderr);
    return 12;
  }
  g_timeout_add_seconds(
      20,
      +[](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_main();
  return taken ? 0 : 10;
}

// Waits (up to 20 s) until the X server of DISPLAY takes a client: one that is starting, or
// has as many clients as it takes, refuses a connection for a moment.
bool display_takes_clients() {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr); display != nullptr) {
      XCloseDisplay(display);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

int keep_clipboard() {
  const char* name = std::getenv("DISPLAY");
  if (!display_takes_clients()) {
    std::fprintf(stderr, "keep-clipboard: the display %s took no client within 20 s\n",
                 name ? name : "(DISPLAY unset)");
    return 3;
  }
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "keep-clipboard: GTK could not open the display %s\n", name ? name : "(DISPLAY unset)");
    return 3;
  }
  GdkDisplay* display = gdk_display_get_default();
  if (!gdk_display_supports_selection_notification(display)) {
    std::fputs("keep-clipboard: the X server does not tell of clipboard changes (no XFIXES)\n", stderr);
    return 11;
  }
  // Getting the clipboard asks the server for its owner changes; the round trip below makes sure
  // the server has taken that request before this program says it watches.
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  g_signal_connect(clipboard, "owner-change", G_CALLBACK(+[](GtkClipboard* board, GdkEvent*, gpointer) {
                     if (gtk_clipboard_get_owner(board) == G_OBJECT(board)) return;  // its own text
                     gtk_clipboard_request_text(
                         board,
                         +[](GtkClipboard* owned, const gchar* text, gpointer) {
                           if (text == nullptr || gtk_clipboard_get_owner(owned) == G_OBJECT(owned)) return;
                           if (!hold_text(owned, text)) return;
                           gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text, -1);
                           std::printf("kept %s\n", digest);
                           std::fflush(stdout);
                           g_free(digest);
                         },
                         nullptr);
                   }),
                   nullptr);
  gdk_display_sync(display);
  std::puts("keeping");
  std::fflush(stdout);
  gtk_main();
  return 0;
}

int close_window(const char* title) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  const auto end = std::chrono::steady_clock::now() + kWindowWait;
  while (std::chrono::steady_clock::now() < end) {
    if (Window window = find_window(display, DefaultRootWindow(display), title); window != None) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, window, False, NoEventMask, &event);
      XSync(display, False);
      XCloseDisplay(display);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(display);
  std::fprintf(stderr, "x-input: no window titled \"%s\" came within %lld s\n", title,
               static_cast<long long>(kWindowWait.count()));
  return 7;
}

}  // namespace

int main(int argc, char** argv) {
  XSetErrorHandler(ignore_vanished_window);
  if (argc >= 5 && std::strcmp(argv[1], "drag") == 0) return drag_files(argc - 1, argv + 1);
  if (argc == 4 && std::strcmp(argv[1], "key") == 0) return press_keys(argv[2], {{XStringToKeysym(argv[3]), false}});
  if (argc == 4 && std::strcmp(argv[1], "dialog-key") == 0) {
    const bool alt = std::strncmp(argv[3], "alt+", 4) == 0;
    return press_keys(argv[2], {{XStringToKeysym(argv[3] + (alt ? 4 : 0)), false, alt}}, true);
  }
  if (argc == 4 && std::strcmp(argv[1], "type") == 0) {
    auto strokes = strokes_for(argv[3]);
    if (strokes.empty()) return 2;

    strokes.push_back({XK_Return, false});
    return press_keys(argv[2], strokes);
  }
  if (argc == 2 && std::strcmp(argv[1], "clipboard") == 0) return print_clipboard();
  if (argc == 3 && std::strcmp(argv[1], "copy") == 0) return copy_text(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "keep-clipboard") == 0) return keep_clipboard();
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) return close_window(argv[2]);
  std::fprintf(stderr,
               "usage: ovix-x-input drag X Y FILE... | key TITLE KEY | dialog-key TITLE KEY | type TITLE TEXT | "
               "clipboard | copy TEXT | keep-clipboard | close TITLE\n");
  return 2;
}
