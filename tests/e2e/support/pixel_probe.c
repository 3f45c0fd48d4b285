/* Times real input to changed pixels on the screen. Given a window and a
 * region of it, it reads commands from standard input, one a line:
 *
 *   key KEYSYM      press and release the key through XTest
 *   move X Y        move the pointer to screen point (X, Y)
 *   click           press and release button 1 where the pointer is
 *   settle MS       wait until the region stayed unchanged for MS ms
 *   pixel X Y       print the colour of window point (X, Y) as RRGGBB
 *
 * and answers each with one line: the milliseconds from the event to the
 * first changed image of the region ("timeout" after 3 s), "moved",
 * "settled" or the colour. The region is read whole with XGetImage (through shared memory
 * when the server offers it) as often as the server answers.
 *
 *   pixel_probe WINDOW X Y WIDTH HEIGHT */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static Display *display;
static Window window;
static int region_x, region_y, region_width, region_height;
static XImage *shared_image;
static XShmSegmentInfo segment;
static size_t image_bytes;

static void pause_ms(double ms) {
  struct timespec t = {0, (long)(ms * 1e6)};
  nanosleep(&t, NULL);
}

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The region's pixels into `out` (image_bytes long); 0 when the window
 * cannot be read. */
static int grab(unsigned char *out) {
  if (shared_image != NULL) {
    if (!XShmGetImage(display, window, shared_image, region_x, region_y, AllPlanes)) return 0;
    memcpy(out, shared_image->data, image_bytes);
    return 1;
  }
  XImage *image = XGetImage(display, window, region_x, region_y, region_width, region_height,
                            AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  memcpy(out, image->data, image_bytes);
  XDestroyImage(image);
  return 1;
}

static void set_up_images(void) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  if (region_x + region_width > attributes.width) region_width = attributes.width - region_x;
  if (region_y + region_height > attributes.height) region_height = attributes.height - region_y;
  if (region_width <= 0 || region_height <= 0) {
    fprintf(stderr, "pixel_probe: the region lies outside the window\n");
    exit(1);
  }
  XImage *probe = XGetImage(display, window, region_x, region_y, region_width, region_height,
                            AllPlanes, ZPixmap);
  if (probe == NULL) {
    fprintf(stderr, "pixel_probe: the window cannot be read\n");
    exit(1);
  }
  image_bytes = (size_t)probe->bytes_per_line * probe->height;
  XDestroyImage(probe);
  if (!XShmQueryExtension(display)) return;
  shared_image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, NULL,
                                 &segment, region_width, region_height);
  if (shared_image == NULL) return;
  segment.shmid = shmget(IPC_PRIVATE, (size_t)shared_image->bytes_per_line * shared_image->height,
                         IPC_CREAT | 0600);
  segment.shmaddr = shared_image->data = shmat(segment.shmid, NULL, 0);
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, NULL);
  image_bytes = (size_t)shared_image->bytes_per_line * shared_image->height;
}

/* Milliseconds from `started` until the region differs from `before`, or a
 * negative number after `limit_ms`. */
static double until_changed(const unsigned char *before, unsigned char *scratch, double started,
                            double limit_ms) {
  for (;;) {
    if (grab(scratch) && memcmp(before, scratch, image_bytes) != 0) return now_ms() - started;
    if (now_ms() - started > limit_ms) return -1;
    pause_ms(0.5);  /* leaves the X server time for the program's own drawing */
  }
}

static void press_key(const char *name) {
  KeySym symbol = XStringToKeysym(name);
  KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) {
    fprintf(stderr, "pixel_probe: no key %s\n", name);
    exit(1);
  }
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

static void move_pointer(int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
}

static void press_button(void) {
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

int main(int argc, char **argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: pixel_probe WINDOW X Y WIDTH HEIGHT\n");
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "pixel_probe: cannot open the display\n");
    return 1;
  }
  window = (Window)strtoul(argv[1], NULL, 0);
  region_x = atoi(argv[2]);
  region_y = atoi(argv[3]);
  region_width = atoi(argv[4]);
  region_height = atoi(argv[5]);
  set_up_images();
  unsigned char *before = malloc(image_bytes);
  unsigned char *scratch = malloc(image_bytes);
  char line[256];
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin) != NULL) {
    char word[64] = "", argument[64] = "";
    int x = 0, y = 0;
    if (sscanf(line, "key %63s", argument) == 1) {
      grab(before);
      const double started = now_ms();
      press_key(argument);
      const double ms = until_changed(before, scratch, started, 3000);
      if (ms < 0) printf("timeout\n"); else printf("%.2f\n", ms);
    } else if (sscanf(line, "move %d %d", &x, &y) == 2) {
      move_pointer(x, y);
      printf("moved\n");
    } else if (strncmp(line, "click", 5) == 0) {
      grab(before);
      const double started = now_ms();
      press_button();
      const double ms = until_changed(before, scratch, started, 3000);
      if (ms < 0) printf("timeout\n"); else printf("%.2f\n", ms);
    } else if (sscanf(line, "settle %d", &x) == 1) {
      const double started = now_ms();
      grab(before);
      double quiet_since = now_ms();
      while (now_ms() - quiet_since < x && now_ms() - started < 5000) {
        if (grab(scratch) && memcmp(before, scratch, image_bytes) != 0) {
          memcpy(before, scratch, image_bytes);
          quiet_since = now_ms();
        }
        pause_ms(2);
      }
      printf("settled\n");
    } else if (sscanf(line, "pixel %d %d", &x, &y) == 2) {
      XImage *image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
      if (image == NULL) {
        printf("none\n");
        continue;
      }
      printf("%06lx\n", XGetPixel(image, 0, 0) & 0xffffff);
      XDestroyImage(image);
    } else if (sscanf(line, "%63s", word) == 1) {
      fprintf(stderr, "pixel_probe: unknown command %s\n", word);
      printf("error\n");
    }
  }
  return 0;
}
