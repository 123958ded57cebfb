// The page's side of page.cpp, linked into the program's JavaScript with --js-library: the
// address, the page's line (through Module.sayLine, the page's own writer, index.html), the
// world's name in the title and the address, the place of the viewer's controls (through
// Module.defineControls and Module.placeControls, index.html's, when the page gives them) and
// the wait for a change of the window.

mergeInto(LibraryManager.library, {
    page_js_query: function(text, capacity) {
        var query = window.location.search || "";
        stringToUTF8(query, text, capacity);
        return lengthBytesUTF8(query);
    },

    page_js_say: function(line) {
        if (Module.sayLine) {
            Module.sayLine(UTF8ToString(line));
        }
    },

    // Puts ?tick=N into the address in place (no reload, other parameters kept) and names the
    // world in the title (none: the title stays).
    page_js_show_world: function(tick, to_address, title) {
        if (title) {
            document.title = UTF8ToString(title);
        }
        if (!to_address) {
            return;
        }
        var shown = tick >>> 0;
        var search = window.location.search.replace(/^\?/, "");
        search = (search === "" ? "" : search + "&") + "tick=" + shown;
        try {
            history.replaceState(history.state, "", window.location.pathname + "?" + search +
                                                        window.location.hash);
        } catch (error) {
            // An address the browser will not rewrite (a page opened from a file) keeps its own.
        }
    },

    page_js_device_ratio: function() {
        return window.devicePixelRatio || 1;
    },

    // The controls' sizes in CSS pixels (web/page_layout.h), in page.cpp's order.
    page_js_define_controls: function(sizes, count) {
        if (!Module.defineControls) {
            return;
        }
        var names = ["control", "barRow", "lineRow", "lineBand", "column", "edge"];
        var defined = {};
        for (var at = 0; at < count && at < names.length; ++at) {
            defined[names[at]] = HEAP32[(sizes >> 2) + at];
        }
        Module.defineControls(defined);
    },

    // Where the controls go ("bands", "columns" or "aside"), the bar's rows, and a notice ("" or
    // the line saying the window is too small for the scale).
    page_js_place_controls: function(room, bar_rows, notice) {
        if (Module.placeControls) {
            Module.placeControls(UTF8ToString(room), bar_rows, UTF8ToString(notice));
        }
    },

    // Sleeps (Asyncify) until the window's size changes; no timer runs meanwhile.
    page_js_wait_window_change: function() {
        Asyncify.handleSleep(function(wakeUp) {
            var changed = function() {
                window.removeEventListener("resize", changed);
                wakeUp();
            };
            window.addEventListener("resize", changed);
        });
    }
});
