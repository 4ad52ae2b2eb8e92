/* The frame clock of the play benchmark (bench/play/play.py): loaded into the
 * game with LD_PRELOAD, it notes the monotonic time at the end of every
 * SDL_GL_SwapWindow, the moment a frame is shown, so that the time between
 * two swaps is what one frame took as the player sees it (update, drawing,
 * message pumping and the swap itself). The times go as 8-byte nanosecond
 * counts to the file FRAME_CLOCK_FILE names, written in blocks and at exit.
 * Without that variable the library does nothing but pass the call on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void*);

enum
{
    kBlock = 256
};

static SwapFunction g_swap;
static int g_file = -2; /* -2: not opened yet, -1: no file */
static uint64_t g_times[kBlock];
static int g_count;

static void Flush(void)
{
    if (g_file >= 0 && g_count > 0)
    {
        const char* data = (const char*)g_times;
        size_t left = (size_t)g_count * sizeof g_times[0];
        while (left > 0)
        {
            const ssize_t written = write(g_file, data, left);
            if (written <= 0)
                break;
            data += written;
            left -= (size_t)written;
        }
    }
    g_count = 0;
}

static void AtExit(void)
{
    Flush();
}

void SDL_GL_SwapWindow(void* window)
{
    if (g_swap == NULL)
        g_swap = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (g_file == -2)
    {
        const char* path = getenv("FRAME_CLOCK_FILE");
        g_file = path != NULL ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
        if (g_file >= 0)
            atexit(AtExit);
    }
    if (g_swap != NULL)
        g_swap(window);
    if (g_file < 0)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    g_times[g_count++] = (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
    if (g_count == kBlock)
        Flush();
}
