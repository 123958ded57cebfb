"""The address values every page is tested with: one table for the viewer (?tick=), the gallery
(?from=) and the explainer (?tick=), each with ?scale=, so that the three pages are seen to accept
and refuse exactly the same values with the same line (each page's own opening words, then the
same reason). browser_test.py's address_values case runs it on the viewer, page_tools_test.py's
on the gallery and the explainer.

  cases(tick)   the table for a page whose tick parameter is named `tick`: (label, query, outcome)
                with outcome Accepted(tick, scale) or Refused(reason)
"""

import collections

TICK_RANGE = (0, 4294967295)
SCALE_RANGE = (1, 16)
QUERY_CAPACITY = 2048  # bytes of a query a page holds, its terminating NUL included
SHOWN_VALUE = 40  # characters of a bad value quoted whole; longer ones are cut with "..."

Accepted = collections.namedtuple("Accepted", "tick scale")  # scale None: none given
Refused = collections.namedtuple("Refused", "reason")  # the line after the page's opening words

# Values, as the address carries them, that no whole number parameter takes.
BAD_VALUES = [
    ("letters", "abc"),
    ("negative", "-1"),
    ("far too large", "99999999999999999999999"),
    ("empty", ""),
    ("hexadecimal", "0x10"),
    ("exponent", "1e3"),
    ("trailing letter", "12a"),
    ("plus sign", "+5"),
    ("escaped plus sign", "%2B5"),
    ("escaped digit", "%31"),
    ("escaped space before", "%205"),
    ("escaped space after", "5%20"),
    ("fraction", "1.5"),
]


def bad_number(name, value, limits):
    shown = value if len(value) <= SHOWN_VALUE else value[:SHOWN_VALUE] + "..."
    return Refused(f"{name} must be a whole number from {limits[0]} to {limits[1]}, "
                   f"not \"{shown}\".")


def given_twice(name, times):
    return Refused(f"the address gives {name} {times} times; give it once.")


def padded(query, length):
    """query with a parameter of its own added, `length` bytes in all (the '?' counted)."""
    query += "&pad="
    return query + "x" * (length - len(query))


def cases(tick):
    least, largest = TICK_RANGE
    table = [(f"{tick} {label}", f"?{tick}={value}", bad_number(tick, value, TICK_RANGE))
             for label, value in BAD_VALUES]
    table += [
        (f"{tick} least", f"?{tick}={least}", Accepted(least, None)),
        (f"{tick} below the least", f"?{tick}={least - 1}",
         bad_number(tick, f"{least - 1}", TICK_RANGE)),
        (f"{tick} largest", f"?{tick}={largest}", Accepted(largest, None)),
        (f"{tick} one past the largest", f"?{tick}={largest + 1}",
         bad_number(tick, f"{largest + 1}", TICK_RANGE)),
        (f"{tick} leading zeros", f"?{tick}=000042", Accepted(42, None)),
        (f"{tick} among others", f"?a=1&{tick}=77&b", Accepted(77, None)),
        (f"{tick} without a value", f"?{tick}", bad_number(tick, "", TICK_RANGE)),
        (f"{tick} given twice", f"?{tick}=1&{tick}=7", given_twice(tick, 2)),
        (f"{tick} given three times alike", f"?{tick}=5&x&{tick}=5&{tick}=5", given_twice(tick, 3)),
        (f"{tick}, a bad value quoted whole", f"?{tick}=" + "1" * SHOWN_VALUE,
         bad_number(tick, "1" * SHOWN_VALUE, TICK_RANGE)),
        (f"{tick}, a bad value too long to quote whole", f"?{tick}=" + "1" * (SHOWN_VALUE + 1),
         bad_number(tick, "1" * (SHOWN_VALUE + 1), TICK_RANGE)),
        ("the longest address", padded(f"?{tick}=5", QUERY_CAPACITY - 1), Accepted(5, None)),
        ("an address one byte too long", padded(f"?{tick}=5", QUERY_CAPACITY),
         Refused("the page's address is too long.")),
    ]
    table += [(f"scale {label}", f"?{tick}=5&scale={value}",
               bad_number("scale", value, SCALE_RANGE)) for label, value in BAD_VALUES]
    table += [
        ("scale least", f"?{tick}=5&scale={SCALE_RANGE[0]}", Accepted(5, SCALE_RANGE[0])),
        ("scale below the least", f"?{tick}=5&scale={SCALE_RANGE[0] - 1}",
         bad_number("scale", f"{SCALE_RANGE[0] - 1}", SCALE_RANGE)),
        ("scale largest", f"?scale={SCALE_RANGE[1]}&{tick}=5", Accepted(5, SCALE_RANGE[1])),
        ("scale one past the largest", f"?{tick}=5&scale={SCALE_RANGE[1] + 1}",
         bad_number("scale", f"{SCALE_RANGE[1] + 1}", SCALE_RANGE)),
        ("scale leading zero", f"?{tick}=5&scale=02", Accepted(5, 2)),
        ("scale given twice", f"?scale=2&scale=2&{tick}=5", given_twice("scale", 2)),
        ("a bad tick before a bad scale", f"?scale=0&{tick}=x", bad_number(tick, "x", TICK_RANGE)),
    ]
    return table
