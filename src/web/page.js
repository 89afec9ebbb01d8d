// The page of the game: the script that owns the document once the game has loaded (the page's
// first script, start.js.in, run before it, fits the play area to the window and paints its
// first picture). The game (C++) reaches the page only through the js_* functions below,
// declared in Page.h; the page reaches the game only through the exported page_* functions of
// main.cpp. Input waits while the game is in a call; a command chosen while the game is still
// loading (the first script keeps those chosen before this script runs) runs once it has
// started, in the order chosen.
//
// What tests can rely on:
//   document.title                 the caption: "ポラミナ", "ポラミナ #n"
//   body[data-ready="1"]           the main window has been created and has painted
//   body[data-modal]               how many boxes and dialogs are open (0 when none)
//   body[data-busy]                "1" while the game is in a call (a box or dialog open, or
//                                  waiting for the results' lock), "0" once it has returned;
//                                  input is dropped while it is "1"
//   #AreaImage[data-paints]        counts the repaints of the play area (612 x 510 canvas)
//   #G1 #H1, #N1 #S1 #R1 #T1 #O1 #U1 #X1   the menu and its items (disabled = greyed);
//                                  #G1Menu is the open menu's list (hidden when closed),
//                                  #G1[aria-expanded] "true" while it is open
//   #AreaImage[aria-label]         what the play area shows: "盤面（ゲーム #n）" or
//                                  "盤面（ゲームなし）"
//   touch on #AreaImage            a tap is a click; a press held for 500 ms a right click
//   #MessageBox                    a message box (role=dialog): #MessageBoxCaption,
//                                  #MessageBoxText, #MessageBoxIcon (shown for the stop sign),
//                                  #MessageBoxClose and the buttons #MessageBoxOk,
//                                  #MessageBoxCancel, #MessageBoxYes, #MessageBoxNo
//   #TForm2                        the game number dialog: #NumberEdit, #OKButton, #TForm2Close
//   #TForm3                        the results dialog: #wLabel #lLabel #wRateLabel #twLabel
//                                  #tlLabel #tRateLabel #rwLabel #rlLabel #nLabel, #OkButton,
//                                  #ClearButton, #TForm3Close
//   #StartHint                     the line that tells how to start a game, hidden once
//                                  one has started; class "refused" when it says instead that
//                                  the address's game number (?game=N) was refused
//   #Zoom                          on touch screens, once a game has started: #ZoomIn,
//                                  #ZoomOut and #ZoomAll (the whole board) scale the play
//                                  area; #AreaImage[data-zoom] its scale (1: the whole board)
//   touch with two fingers         enlarges or shrinks the play area; one finger that moves
//                                  moves an enlarged area
//   #Closed                        shown once the game has been closed; #PlayAgain reloads
//   hidden                         a box or dialog that is not open has the hidden attribute

mergeInto(LibraryManager.library, {
    $Page__postset: "Page.init();",
    $Page: {
        started: false,
        busy: false,
        closed: false,
        hasBoard: false,
        paints: 0,
        windows: [], // the open boxes and dialogs, the topmost last
        touch: null,
        early: [], // the commands chosen before the game had started, in their order
        // When the latest press of a pointer and of a key began (event times, as performance.now).
        began: {pointer: -Infinity, key: -Infinity},

        byId: function(id) {
            return document.getElementById(id);
        },

        init: function() {
            // (Made here: the library keeps only plain values of its object.)
            Page.fingers = new Map();
            Page.shortcuts = Page.menuShortcuts();
            // What was chosen before this script ran; from now on this script listens.
            if (window.poraminaEarly)
                Page.early = window.poraminaEarly.stop();
            addRunDependency("dragon.pzl");
            // The layout's bytes, or null where it could not be fetched, from the first script.
            // The game reads the files of the site that it needs from Module.siteFiles.
            Module["siteFiles"] = new Map();
            Module["layout"].then(layout => {
                if (layout)
                    Module["siteFiles"].set("dragon.pzl", new Uint8Array(layout));
                removeRunDependency("dragon.pzl");
            });
            Module["postRun"] = [function() {
                Page.started = true;
                const calls = [["page_start", [], []]];
                const linked = Page.linkedGame();
                if (linked !== null)
                    calls.push(["page_select", ["string"], [linked]]);
                for (const name of Page.early)
                    calls.push(["page_menu", ["string"], [name]]);
                Page.early = [];
                Page.run(calls, true);
            }];
            Page.listen();
            // A sandboxed page has no worker: reading navigator.serviceWorker throws there.
            try {
                navigator.serviceWorker.register("sw.js").catch(() => {});
            } catch (error) {
                console.warn(error);
            }
        },

        // The game number of the address (?game=N), or null.
        linkedGame: function() {
            return new URLSearchParams(location.search).get("game");
        },

        // Runs the calls into the game one after the other; dropped while the game is in a call
        // (a box is open) or has been closed. Returns whether they run.
        run: function(calls, force) {
            if (!force && (Page.busy || Page.closed || !Page.started))
                return false;
            Page.setBusy(true);
            let chain = Promise.resolve();
            // (No destructuring here: emscripten's library preprocessor garbles it.)
            for (const call of calls)
                chain = chain.then(() => ccall(call[0], null, call[1], call[2], {async: true}));
            chain.catch(error => console.error(error)).then(() => Page.setBusy(false));
            return true;
        },

        setBusy: function(busy) {
            Page.busy = busy;
            document.body.dataset.busy = busy ? "1" : "0";
        },

        listen: function() {
            const area = Page.byId("AreaImage");
            area.addEventListener("pointerdown", Page.pointerDown);
            area.addEventListener("pointermove", Page.pointerMove);
            area.addEventListener("pointerup", Page.pointerUp);
            area.addEventListener("pointercancel", event => {
                Page.fingers.delete(event.pointerId);
                Page.pinch = null;
                Page.cancelTouch();
            });
            Page.listenZoom();
            area.addEventListener("mousedown", event => event.preventDefault());
            // No selection, dragging or context menu on the page; the edit box keeps its own.
            for (const type of ["contextmenu", "dragstart", "selectstart", "dblclick"])
                document.addEventListener(type, event => {
                    if (event.target.tagName !== "INPUT")
                        event.preventDefault();
                });
            document.addEventListener("keydown", Page.keyDown);
            Page.guardWindows();
            document.addEventListener("pointerdown", Page.outsideMenu, true);
            window.addEventListener("pagehide", Page.pageHide);
            Page.byId("G1").addEventListener("click", () => Page.toggleMenu());
            for (const item of document.querySelectorAll("#G1Menu [role=menuitem]"))
                item.addEventListener("click", () => Page.menuClick(item.id));
            for (const button of document.querySelectorAll("button"))
                button.addEventListener("mousedown", event => event.preventDefault());
            Page.byId("PlayAgain").addEventListener("click", () => location.reload());
            Page.listenDialogs();
        },

        // The point of the picture under the event.
        pointOf: function(event) {
            const area = Page.byId("AreaImage");
            const box = area.getBoundingClientRect();
            return [Math.floor((event.clientX - box.left) * area.width / box.width),
                    Math.floor((event.clientY - box.top) * area.height / box.height)];
        },

        mouse: function(name, button, event) {
            const point = Page.pointOf(event);
            if (name === "page_mouse_move")
                return Page.run([[name, ["number", "number"], point]]);
            return Page.run([[name, ["number", "number", "number"], [button].concat(point)]]);
        },

        pointerDown: function(event) {
            event.preventDefault();
            if (event.pointerType === "touch")
                return Page.startTouch(event);
            event.target.setPointerCapture(event.pointerId);
            Page.mouse("page_mouse_down", event.button, event);
        },

        // A button pressed or released while another is held comes as a movement that names
        // the button; the game sees it as the press or release it is.
        buttonBits: [1, 4, 2],
        pointerMove: function(event) {
            if (event.pointerType === "touch")
                return Page.moveTouch(event);
            if (event.button < 0 || event.button > 2)
                return Page.mouse("page_mouse_move", 0, event);
            const pressed = (event.buttons & Page.buttonBits[event.button]) !== 0;
            Page.mouse(pressed ? "page_mouse_down" : "page_mouse_up", event.button, event);
        },

        pointerUp: function(event) {
            if (event.pointerType === "touch")
                return Page.endTouch(event);
            Page.mouse("page_mouse_up", event.button, event);
        },

        // A tap is the pointer moved to the point and a left click there; a long press is a
        // right click. A finger that wanders off is neither: on an enlarged play area it moves
        // the area instead. Two fingers enlarge or shrink it, and tap nothing.
        longPressMs: 500,
        fingers: null, // the touching fingers: a Map of pointer id -> [clientX, clientY]
        startTouch: function(event) {
            Page.fingers.set(event.pointerId, [event.clientX, event.clientY]);
            if (Page.fingers.size === 2) {
                Page.cancelTouch();
                return Page.startPinch();
            }
            if (Page.touch || Page.pinch || Page.fingers.size > 1)
                return;
            const touch = {id: event.pointerId, x: event.clientX, y: event.clientY, event: event,
                           view: Object.assign({}, Page.view), panning: false};
            touch.timer = setTimeout(() => {
                Page.touch = null;
                const press = ["number", "number", "number"];
                const right = [2].concat(Page.pointOf(touch.event));
                Page.run([["page_mouse_down", press, right], ["page_mouse_up", press, right]]);
            }, Page.longPressMs);
            Page.touch = touch;
        },

        moveTouch: function(event) {
            if (!Page.fingers.has(event.pointerId))
                return;
            Page.fingers.set(event.pointerId, [event.clientX, event.clientY]);
            if (Page.pinch)
                return Page.movePinch();
            const touch = Page.touch;
            if (!touch || touch.id !== event.pointerId)
                return;
            const dx = event.clientX - touch.x, dy = event.clientY - touch.y;
            if (!touch.panning && Math.hypot(dx, dy) > 10) {
                clearTimeout(touch.timer);
                touch.panning = true;
            }
            if (touch.panning)
                Page.setView(touch.view.zoom, touch.view.x + dx, touch.view.y + dy);
        },

        endTouch: function(event) {
            Page.fingers.delete(event.pointerId);
            if (Page.pinch) {
                if (Page.fingers.size < 2)
                    Page.pinch = null;
                return;
            }
            const touch = Page.touch;
            if (!touch || touch.id !== event.pointerId)
                return;
            Page.cancelTouch();
            if (touch.panning)
                return;
            const point = Page.pointOf(touch.event);
            const left = [0].concat(point);
            const press = ["number", "number", "number"];
            Page.run([["page_mouse_move", ["number", "number"], point],
                      ["page_mouse_down", press, left], ["page_mouse_up", press, left]]);
        },

        cancelTouch: function() {
            if (Page.touch)
                clearTimeout(Page.touch.timer);
            Page.touch = null;
        },

        // --- Enlarging the play area ----------------------------------------------------------
        // The area is scaled by Zoom about its top left corner and moved by X, Y (CSS px) from
        // where the page lays it out; taps find their point through its scaled box. At the
        // largest scale a tile's face is FaceGoal CSS px wide, whatever the screen.
        view: {zoom: 1, x: 0, y: 0},
        pinch: null,
        tileFace: 34, // a tile face's width in the picture's pixels
        faceGoal: 48,
        zoomStep: 1.5,

        listenZoom: function() {
            Page.byId("ZoomIn").addEventListener("click", () => Page.zoomBy(Page.zoomStep));
            Page.byId("ZoomOut").addEventListener("click", () => Page.zoomBy(1 / Page.zoomStep));
            Page.byId("ZoomAll").addEventListener("click", () => Page.setView(1, 0, 0));
            // The window changed: the same scale, as far as it still goes, over the new room.
            window.addEventListener("resize",
                                    () => Page.setView(Page.view.zoom, Page.view.x, Page.view.y));
        },

        maxZoom: function() {
            const area = Page.byId("AreaImage");
            const cssPerPixel = area.offsetWidth / area.width;
            return Math.max(1, Page.faceGoal / (Page.tileFace * cssPerPixel));
        },

        // Where one axis of the area goes: centred in the room while it fits, else covering it.
        placeAxis: function(offset, start, size, roomStart, roomSize) {
            let place = start + offset;
            if (size <= roomSize)
                place = roomStart + (roomSize - size) / 2;
            else
                place = Math.min(roomStart, Math.max(roomStart + roomSize - size, place));
            return place - start;
        },

        setView: function(zoom, x, y) {
            const area = Page.byId("AreaImage");
            const room = Page.byId("ClientArea").getBoundingClientRect();
            zoom = Math.min(Page.maxZoom(), Math.max(1, zoom));
            const box = area.getBoundingClientRect();
            const left = box.left - Page.view.x, top = box.top - Page.view.y; // where laid out
            x = Page.placeAxis(x, left, area.offsetWidth * zoom, room.left, room.width);
            y = Page.placeAxis(y, top, area.offsetHeight * zoom, room.top, room.height);
            Page.view = {zoom: zoom, x: x, y: y};
            area.style.transform = zoom === 1 && !x && !y ? ""
                : "translate(" + x + "px, " + y + "px) scale(" + zoom + ")";
            area.dataset.zoom = String(zoom);
            Page.byId("ZoomIn").disabled = zoom >= Page.maxZoom() - 1e-6;
            Page.byId("ZoomOut").disabled = Page.byId("ZoomAll").disabled = zoom <= 1;
        },

        // The scale Zoom, the point (ClientX, ClientY) of the screen staying over the same
        // point of the picture.
        zoomAbout: function(zoom, clientX, clientY) {
            const box = Page.byId("AreaImage").getBoundingClientRect();
            const u = (clientX - box.left) / Page.view.zoom, v = (clientY - box.top) / Page.view.zoom;
            zoom = Math.min(Page.maxZoom(), Math.max(1, zoom));
            Page.setView(zoom, Page.view.x + (clientX - box.left) - u * zoom,
                         Page.view.y + (clientY - box.top) - v * zoom);
        },

        zoomBy: function(factor) {
            const room = Page.byId("ClientArea").getBoundingClientRect();
            Page.zoomAbout(Page.view.zoom * factor, room.left + room.width / 2,
                           room.top + room.height / 2);
        },

        fingerSpan: function() {
            const points = Array.from(Page.fingers.values()).slice(0, 2);
            return {distance: Math.hypot(points[0][0] - points[1][0], points[0][1] - points[1][1]),
                    x: (points[0][0] + points[1][0]) / 2, y: (points[0][1] + points[1][1]) / 2};
        },

        // The picture's point under the fingers' midpoint follows the midpoint, and the scale
        // their spread.
        startPinch: function() {
            const span = Page.fingerSpan();
            const box = Page.byId("AreaImage").getBoundingClientRect();
            Page.pinch = {distance: Math.max(span.distance, 1), zoom: Page.view.zoom,
                          u: (span.x - box.left) / Page.view.zoom,
                          v: (span.y - box.top) / Page.view.zoom};
        },

        movePinch: function() {
            const pinch = Page.pinch, span = Page.fingerSpan();
            const zoom = Math.min(Page.maxZoom(),
                                  Math.max(1, pinch.zoom * span.distance / pinch.distance));
            const box = Page.byId("AreaImage").getBoundingClientRect();
            const left = box.left - Page.view.x, top = box.top - Page.view.y; // unmoved
            Page.setView(zoom, span.x - pinch.u * zoom - left, span.y - pinch.v * zoom - top);
        },

        // --- The menu -----------------------------------------------------------------------
        shortcuts: null, // key -> item id, as the menu's items name their keys

        menuShortcuts: function() {
            const shortcuts = {};
            for (const item of document.querySelectorAll("#MainMenu1 [aria-keyshortcuts]"))
                shortcuts[item.getAttribute("aria-keyshortcuts")] = item.id;
            return shortcuts;
        },

        menuOpen: function() {
            return !Page.byId("G1Menu").hidden;
        },

        toggleMenu: function(open) {
            if (Page.busy || Page.closed)
                return;
            const menu = Page.byId("G1Menu"), title = Page.byId("G1");
            const hadFocus = menu.contains(document.activeElement);
            menu.hidden = open === undefined ? !menu.hidden : !open;
            title.classList.toggle("open", !menu.hidden);
            title.setAttribute("aria-expanded", String(!menu.hidden));
            if (menu.hidden && hadFocus)
                title.focus();
        },

        // The menu opened from the keyboard, its first enabled item focused.
        openMenuByKey: function() {
            Page.toggleMenu(true);
            if (Page.menuOpen())
                Page.menuItems()[0].focus();
        },

        menuItems: function() {
            return Array.from(document.querySelectorAll("#G1Menu [role=menuitem]"))
                .filter(item => !item.disabled);
        },

        // The open menu's keys: arrows, Home and End move between its enabled items, Enter and
        // Space choose the focused one, Esc and Tab close it, an access key chooses its item.
        menuKey: function(event) {
            const key = event.key;
            const items = Page.menuItems();
            const at = items.indexOf(document.activeElement);
            const moves = {
                ArrowDown: at + 1, ArrowUp: (at < 0 ? items.length : at) - 1,
                Home: 0, End: items.length - 1,
            };
            if (key in moves) {
                event.preventDefault();
                return items[(moves[key] + items.length) % items.length].focus();
            }
            if (key === "Enter" || key === " ") {
                if (at >= 0)
                    Page.menuClick(items[at].id);
                return;
            }
            if (key === "Escape" || key === "Tab") {
                event.preventDefault();
                Page.toggleMenu(false);
                return Page.byId("G1").focus();
            }
            if (key.length !== 1 || event.ctrlKey || event.metaKey)
                return;
            const item = document.querySelector(
                '#G1Menu [data-key="' + key.toUpperCase().replace(/[^A-Z]/g, "") + '"]');
            if (item)
                Page.menuClick(item.id);
        },

        // A click outside the open menu only closes it.
        outsideMenu: function(event) {
            if (!Page.menuOpen() || event.target.closest("#G1, #G1Menu"))
                return;
            Page.toggleMenu(false);
            event.preventDefault();
            event.stopPropagation();
        },

        menuClick: function(name) {
            Page.toggleMenu(false);
            // A greyed item's command goes to the game too, which does nothing with it.
            if (!Page.byId(name))
                return;
            if (!Page.started && !Page.closed)
                Page.early.push(name);
            else
                Page.run([["page_menu", ["string"], [name]]]);
        },

        keyDown: function(event) {
            const key = event.key;
            if (key in Page.shortcuts || key === "F1")
                event.preventDefault(); // never the browser's find, reload, help or menu
            if (Page.windows.length) {
                if (key === "Tab")
                    return Page.cycleFocus(event);
                return Page.topWindow().key(event);
            }
            // The page's buttons are worked here, not by the browser.
            if (key === "Enter" || key === " ")
                event.preventDefault();
            if (Page.busy || Page.closed)
                return;
            if (event.altKey && key.toLowerCase() === "g") {
                event.preventDefault();
                return Page.openMenuByKey();
            }
            if (Page.menuOpen())
                return Page.menuKey(event);
            if ((key === "Enter" || key === " ") && document.activeElement === Page.byId("G1"))
                return Page.openMenuByKey();
            if (key in Page.shortcuts && !event.altKey && !event.ctrlKey)
                Page.menuClick(Page.shortcuts[key]);
        },

        beforeUnload: function(event) {
            if (Page.hasBoard && !Page.closed) {
                event.preventDefault();
                event.returnValue = "";
            }
        },

        // Nothing may wait now. An open box or dialog is answered as leaving answers it, which
        // lets the game's call run to its end at once (a win or a dead end shown in a box is
        // counted then); and the game ends as on Yes to its question. A game waiting for
        // another tab's lock is left as it is.
        pageHide: function() {
            if (!Page.started || Page.closed)
                return;
            // Called straight, not through ccall, which would take over the promise of the
            // game's waiting call.
            Module["_page_leaving"](1);
            for (let i = 0; i < 4 && Page.windows.length; ++i)
                Page.topWindow().leave();
            if (Page.hasBoard && !Asyncify.currData)
                Module["_page_leave"]();
            Module["_page_leaving"](0);
        },

        // --- Boxes and dialogs ----------------------------------------------------------------
        // A box or dialog takes no part of a tap, click or key that began before it opened: the
        // tap that wins opens the win box, and the click the browser makes of that same tap
        // would otherwise land on its OK.
        guardWindows: function() {
            window.addEventListener("pointerdown", event => (Page.began.pointer = event.timeStamp),
                                    true);
            window.addEventListener("keydown", event => (Page.began.key = event.timeStamp), true);
            const drop = event => {
                if (Page.stale(event)) {
                    event.preventDefault();
                    event.stopImmediatePropagation();
                }
            };
            for (const type of ["pointerup", "mouseup", "click", "dblclick", "keypress", "keyup"])
                window.addEventListener(type, drop, true);
        },

        // Whether Event belongs to a press that began before the topmost window opened. A click
        // made by a key (detail 0) goes by its key, whose keypress or keyup was judged already.
        stale: function(event) {
            if (!event.isTrusted || !Page.windows.length)
                return false;
            if (event.type === "click" && event.detail === 0)
                return false;
            const began = event.type.startsWith("key") ? Page.began.key : Page.began.pointer;
            return began < Page.topWindow().openedAt;
        },

        topWindow: function() {
            return Page.windows[Page.windows.length - 1];
        },

        openWindow: function(entry) {
            Page.toggleMenu(false);
            Page.cancelTouch();
            entry.openedAt = performance.now();
            entry.returnFocus = document.activeElement;
            Page.windows.push(entry);
            entry.element.hidden = false;
            Page.stackWindows();
        },

        closeWindow: function(element) {
            const entry = Page.windows.find(open => open.element === element);
            element.hidden = true;
            Page.windows = Page.windows.filter(open => open !== entry);
            Page.stackWindows();
            // The focus goes back to where it was when the window opened, if that is still shown.
            const back = entry && entry.returnFocus;
            if (back && back.isConnected && back.focus && back.getClientRects().length)
                back.focus();
        },

        // Tab and Shift+Tab go round the topmost window's controls and never leave it.
        cycleFocus: function(event) {
            event.preventDefault();
            const controls = Array.from(Page.topWindow().element.querySelectorAll("button, input"))
                .filter(control => !control.disabled && control.getClientRects().length);
            if (!controls.length)
                return;
            const at = controls.indexOf(document.activeElement);
            const step = event.shiftKey ? -1 : 1;
            const next = at < 0 ? (event.shiftKey ? controls.length - 1 : 0) : at + step;
            controls[(next + controls.length) % controls.length].focus();
        },

        stackWindows: function() {
            const layer = Page.byId("ModalLayer");
            Page.windows.forEach((entry, i) => (entry.element.style.zIndex = 10 + 2 * i));
            layer.hidden = Page.windows.length === 0;
            layer.style.zIndex = 9 + 2 * (Page.windows.length - 1);
            document.body.dataset.modal = String(Page.windows.length);
        },

        boxButtons: [
            [["Ok", "OK", 1]],
            [["Ok", "OK", 1], ["Cancel", "キャンセル", 2]],
            [["Yes", "はい", 6], ["No", "いいえ", 7]],
        ],
        // What Esc and the close box give, whatever the buttons: Cancel, as a Windows box reports
        // them. The game reads it as No.
        boxDismissed: 2,
        // What leaving the page gives: OK, Cancel, or Yes to the end-of-game question.
        boxLeavings: [1, 2, 6],

        messageBox: function(text, caption, buttons, icon, defaultButton, done) {
            const box = Page.byId("MessageBox");
            Page.byId("MessageBoxCaption").textContent = caption;
            Page.byId("MessageBoxText").textContent = text;
            Page.byId("MessageBoxIcon").hidden = icon !== 1;
            const row = Page.byId("MessageBoxButtons");
            row.replaceChildren();
            const finish = result => {
                Page.closeWindow(box);
                done(result);
            };
            let focused = null;
            for (const choice of Page.boxButtons[buttons]) {
                const name = choice[0], label = choice[1], result = choice[2];
                const button = document.createElement("button");
                button.id = "MessageBox" + name;
                button.textContent = label;
                button.addEventListener("click", () => finish(result));
                row.appendChild(button);
                if (!focused || result === defaultButton)
                    focused = button;
            }
            Page.byId("MessageBoxClose").onclick = () => finish(Page.boxDismissed);
            Page.openWindow({
                element: box,
                leave: () => finish(Page.boxLeavings[buttons]),
                key: event => {
                    if (event.key === "Enter") {
                        event.preventDefault();
                        const target = row.contains(document.activeElement) ? document.activeElement
                                                                            : focused;
                        target.click();
                    } else if (event.key === "Escape") {
                        event.preventDefault();
                        finish(Page.boxDismissed);
                    }
                },
            });
            focused.focus();
        },

        // The two dialogs take neither Enter nor Esc.
        dialogKey: function(event) {
            if (event.key === "Enter" || event.key === "Escape")
                event.preventDefault();
        },

        waiting: null, // what the open dialog's buttons answer to

        listenDialogs: function() {
            const answer = value => {
                const done = Page.waiting;
                Page.waiting = null;
                if (done)
                    done(value);
            };
            Page.byId("OKButton").addEventListener("click", () =>
                answer(Page.byId("NumberEdit").value));
            Page.byId("TForm2Close").addEventListener("click", () => {
                Page.closeWindow(Page.byId("TForm2"));
                answer(null);
            });
            Page.byId("OkButton").addEventListener("click", () => {
                Page.closeWindow(Page.byId("TForm3"));
                answer(1);
            });
            Page.byId("TForm3Close").addEventListener("click", () => {
                Page.closeWindow(Page.byId("TForm3"));
                answer(2);
            });
            Page.byId("ClearButton").addEventListener("click", () => answer(3));
        },

        numberDialog: function(offered, done) {
            const dialog = Page.byId("TForm2");
            const edit = Page.byId("NumberEdit");
            edit.value = offered;
            Page.waiting = done;
            if (dialog.hidden) {
                Page.openWindow({element: dialog, key: Page.dialogKey,
                                 leave: () => Page.byId("TForm2Close").click()});
                edit.focus();
                edit.select();
            }
        },

        scoreLabels: ["wLabel", "lLabel", "wRateLabel", "twLabel", "tlLabel", "tRateLabel",
                      "rwLabel", "rlLabel", "nLabel"],

        scoreDialog: function(texts, done) {
            const dialog = Page.byId("TForm3");
            if (texts)
                Page.scoreLabels.forEach((id, i) => (Page.byId(id).textContent = texts[i]));
            Page.waiting = done;
            if (dialog.hidden) {
                Page.openWindow({element: dialog, key: Page.dialogKey,
                                 leave: () => Page.byId("TForm3Close").click()});
                Page.byId("OkButton").focus();
            }
        },

        closeDialog: function() {
            for (const id of ["TForm2", "TForm3"])
                if (!Page.byId(id).hidden)
                    Page.closeWindow(Page.byId(id));
        },

        showPicture: function(pixels, width, height) {
            const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
            Page.paint(context => context.putImageData(new ImageData(bytes, width, height), 0, 0));
        },

        fillPicture: function(red, green, blue, width, height) {
            Page.paint(context => {
                context.fillStyle = "rgb(" + red + "," + green + "," + blue + ")";
                context.fillRect(0, 0, width, height);
            });
        },

        paint: function(draw) {
            const area = Page.byId("AreaImage");
            draw(area.getContext("2d"));
            area.dataset.paints = String(++Page.paints);
        },

        gameClosed: function() {
            Page.closed = true;
            Page.toggleMenu(false);
            document.body.classList.add("closed");
            Page.byId("Closed").hidden = false;
        },

        // The play area's name for screen readers: the game it shows, from the caption.
        describeArea: function() {
            const number = document.title.split("#")[1];
            Page.byId("AreaImage").setAttribute(
                "aria-label", number ? "盤面（ゲーム #" + number + "）" : "盤面（ゲームなし）");
        },

        // A malloc'ed copy of a text, for the game to free.
        newText: function(text) {
            const size = lengthBytesUTF8(text) + 1;
            const copy = _malloc(size);
            stringToUTF8(text, copy, size);
            return copy;
        },
    },

    js_show_picture__deps: ["$Page"],
    js_show_picture: function(pixels, width, height) {
        Page.showPicture(pixels, width, height);
    },

    js_fill_picture__deps: ["$Page"],
    js_fill_picture: function(red, green, blue, width, height) {
        Page.fillPicture(red, green, blue, width, height);
    },

    js_set_caption__deps: ["$Page"],
    js_set_caption: function(caption) {
        document.title = UTF8ToString(caption);
        Page.describeArea();
    },

    js_set_item_enabled__deps: ["$Page"],
    js_set_item_enabled: function(name, enabled) {
        Page.byId(UTF8ToString(name)).disabled = !enabled;
    },

    js_set_area_cursor__deps: ["$Page"],
    js_set_area_cursor: function(hand) {
        Page.byId("AreaImage").classList.toggle("hand", !!hand);
    },

    js_set_board__deps: ["$Page"],
    js_set_board: function(exists) {
        Page.hasBoard = !!exists;
        if (Page.hasBoard) {
            Page.byId("StartHint").hidden = true; // a game has started: the player knows how
            Page.byId("Zoom").hidden = false;
        }
        // The browser asks the page before it is left only while it has the listener.
        if (Page.hasBoard)
            window.addEventListener("beforeunload", Page.beforeUnload);
        else
            window.removeEventListener("beforeunload", Page.beforeUnload);
    },

    js_message_box__deps: ["$Page"],
    js_message_box: function(text, caption, buttons, icon, defaultButton) {
        const t = UTF8ToString(text), c = UTF8ToString(caption);
        return Asyncify.handleSleep(wakeUp =>
            Page.messageBox(t, c, buttons, icon, defaultButton, wakeUp));
    },

    js_number_dialog__deps: ["$Page"],
    js_number_dialog: function(offered) {
        const text = UTF8ToString(offered);
        return Asyncify.handleSleep(wakeUp => Page.numberDialog(text, entry =>
            wakeUp(entry === null ? 0 : Page.newText(entry))));
    },

    js_score_dialog__deps: ["$Page"],
    js_score_dialog: function(texts) {
        const labels = texts ? Page.scoreLabels.map((_, i) =>
            UTF8ToString(HEAPU32[(texts >> 2) + i])) : null;
        return Asyncify.handleSleep(wakeUp => Page.scoreDialog(labels, wakeUp));
    },

    js_dialog_close__deps: ["$Page"],
    js_dialog_close: function() {
        Page.closeDialog();
    },

    js_game_closed__deps: ["$Page"],
    js_game_closed: function() {
        Page.gameClosed();
    },

    // One the game refuses starts nothing, and the line that tells how to start a game says so.
    js_link_refused__deps: ["$Page"],
    js_link_refused: function(entry) {
        const hint = Page.byId("StartHint");
        hint.textContent = "ゲーム番号「" + UTF8ToString(entry) + "」は選べません（1 - 1,000,000）";
        hint.title = hint.textContent;
        hint.classList.add("refused");
    },

    js_ready__deps: ["$Page"],
    js_ready: function() {
        document.body.dataset.ready = "1";
    },
});
