# Puts the page's style and its first script into the page, so that its first frame waits for no
# other file, and lets exactly these two through its Content-Security-Policy by their digests.
#
#   InlinePage.py PAGE STYLE SCRIPT OUTPUT
#
# PAGE holds @STYLE@ and @START_SCRIPT@ where their texts go, each alone between its element's
# tags, and @STYLE_HASH@ and @SCRIPT_HASH@ in the policy.
import base64
import hashlib
import sys


def digest(text):
    value = base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")
    return "'sha256-" + value + "'"


def main(page_file, style_file, script_file, output_file):
    with open(page_file, encoding="utf-8") as f:
        page = f.read()
    with open(style_file, encoding="utf-8") as f:
        style = f.read()
    with open(script_file, encoding="utf-8") as f:
        script = f.read()
    for text, end in ((style, "</style"), (script, "</script")):
        if end in text.lower():
            sys.exit(f"InlinePage: {end}> would end the element early")
    for mark in ("<style>@STYLE@</style>", "<script>@START_SCRIPT@</script>", "@STYLE_HASH@",
                 "@SCRIPT_HASH@"):
        if page.count(mark) != 1:
            sys.exit(f"InlinePage: {page_file} must hold {mark} once")
    page = (page.replace("@STYLE_HASH@", digest(style))
                .replace("@SCRIPT_HASH@", digest(script))
                .replace("@STYLE@", style)
                .replace("@START_SCRIPT@", script))
    with open(output_file, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: InlinePage.py PAGE STYLE SCRIPT OUTPUT")
    main(*sys.argv[1:])
