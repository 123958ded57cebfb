// The page's side of page.cpp, linked into the program's JavaScript with --js-library: the
// address, the page's line (through Module.sayLine, the page's own writer, index.html) and the
// world's name in the title and the address.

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
    // world in the title.
    page_js_show_world: function(tick, to_address, title) {
        document.title = UTF8ToString(title);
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
    }
});
