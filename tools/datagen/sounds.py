"""Synthesises the sound effects with sox and encodes them as Ogg Vorbis.

Each effect is a chain of sox "synth" notes (sequences joined with ":") built from a small recipe, rendered
with sox's repeatable random numbers (-R), normalised to its peak and encoded by oggenc with a serial number
made from its name, so every run writes the same bytes. The lengths and levels of the art table are checked
on the rendered sound before it is encoded.
"""

import os
import subprocess
import tempfile

import paint

RATE = 44100

# Fill sounds play once for a whole fill: long, steady, with no attack or decay that a cut would reveal.
FILL = 7.0


def tone(length, kind, freq, fade_out=None, vol=1.0, fade_in=0.005, extra=()):
    fade_out = length * 0.6 if fade_out is None else fade_out
    return ["synth", "%.4f" % length, kind, str(freq)] + list(extra) + \
        ["fade", "q", "%.4f" % fade_in, "%.4f" % length, "%.4f" % fade_out, "vol", "%.3f" % vol]


def rest(length):
    return ["synth", "%.4f" % length, "sine", "0", "vol", "0"]


def seq(*chains):
    out = []
    for i, chain in enumerate(chains):
        if i:
            out.append(":")
        out.extend(chain)
    return out


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


def arpeggio(notes, step, kind="triangle", tail=0.25):
    chains = []
    for k, n in enumerate(notes):
        last = k == len(notes) - 1
        length = step + (tail if last else 0)
        chains.append(tone(length, kind, "%.2f" % note(n), length * (0.9 if last else 0.6)))
    return seq(*chains)


def zap(k):
    base = [55, 63, 71, 48, 59][k]
    length = [0.4, 0.34, 0.42, 0.32, 0.4][k]
    return seq(
        ["synth", "%.3f" % length, "square", str(base), "whitenoise", "amod", "synth", "%.3f" % length, "sine", "amod",
         str(base * 0.5), "tremolo", str(31 + k * 7), "90", "fade", "q", "0.01", "%.3f" % length, "0.12"],
        rest(0.04), tone(0.06 + 0.02 * k, "square", base * 2, 0.05, 0.6))


def fly(k):
    top = [1400, 1100, 1700, 900][k]
    length = [0.62, 0.7, 0.56, 0.75][k]
    return ["synth", "%.2f" % length, "pinknoise", "synth", "%.2f" % length, "sine", "amod", "%d-%d" % (top, top // 3),
            "fade", "h", "%.2f" % (length * 0.3), "%.2f" % length, "%.2f" % (length * 0.5)]


RECIPES = {
    "BUTTON_CLICK": lambda: ["synth", "0.06", "whitenoise", "lowpass", "3500", "fade", "q", "0", "0.06", "0.055"],
    "RIGHTCLICK_COMPLETE": lambda: seq(["synth", "0.28", "pinknoise", "synth", "0.28", "sine", "amod", "300-1600",
                                        "fade", "h", "0.1", "0.28", "0.12"], tone(0.07, "sine", 1320, 0.06)),
    "WEXAL_BOING": lambda: ["synth", "0.65", "sine", "420+150", "synth", "0.65", "sine", "fmod", "9", "fade", "q",
                            "0.005", "0.65", "0.45"],
    "RECYCLE_SLURP": lambda: ["synth", "0.52", "brownnoise", "synth", "0.52", "sine", "amod", "22", "lowpass", "1800",
                              "fade", "h", "0.05", "0.52", "0.2"],
    "DRINK_FILL": lambda: ["synth", "%.1f" % FILL, "pinknoise", "highpass", "400", "lowpass", "3000", "tremolo", "5",
                           "20", "fade", "h", "0.05", "%.1f" % FILL, "0.05"],
    "DRINK_FILL_DONE": lambda: tone(0.32, "sine", 1320, 0.3),
    "SIDE_FILL": lambda: ["synth", "%.1f" % FILL, "whitenoise", "highpass", "2500", "tremolo", "13", "45", "fade", "h",
                          "0.05", "%.1f" % FILL, "0.05"],
    "SIDE_FILL_DONE": lambda: seq(tone(0.12, "sine", 160, 0.1), tone(0.18, "triangle", 990, 0.16, 0.6)),
    "ICECREAM_FILL": lambda: ["synth", "%.1f" % FILL, "sine", "110", "sine", "mix", "220", "tremolo", "3", "25",
                              "fade", "h", "0.05", "%.1f" % FILL, "0.05"],
    "ICECREAM_FILL_DONE": lambda: ["synth", "0.22", "sine", "420-150", "fade", "q", "0.005", "0.22", "0.18"],
    "MILKSHAKE": lambda: ["synth", "%.1f" % FILL, "sawtooth", "140", "pinknoise", "mix", "lowpass", "1500", "tremolo",
                          "17", "30", "fade", "h", "0.1", "%.1f" % FILL, "0.05"],
    "MILKSHAKE_DONE": lambda: ["synth", "0.45", "sawtooth", "140-40", "lowpass", "1200", "fade", "q", "0.005", "0.45",
                               "0.3"],
    "FUDGE_FILL": lambda: ["synth", "%.1f" % FILL, "brownnoise", "lowpass", "700", "tremolo", "2.5", "70", "fade",
                           "h", "0.05", "%.1f" % FILL, "0.05"],
    "FUDGE_FILL_DONE": lambda: seq(tone(0.05, "square", 300, 0.04, 0.5), tone(0.2, "sine", 600, 0.18)),
    "CONDIMENT_FILL": lambda: seq(*[["synth", "0.45", "pinknoise", "bandpass", "1200", "600", "fade", "q", "0.02",
                                     "0.45", "0.3"] if k % 2 == 0 else rest(0.25) for k in range(20)]),
    "CONDIMENT_FILL_DONE": lambda: ["synth", "0.2", "whitenoise", "highpass", "1500", "fade", "q", "0.01", "0.2",
                                    "0.18"],
    "ITEM_DELIVERED": lambda: ["synth", "0.2", "sine", "640-300", "fade", "q", "0.003", "0.2", "0.17"],
    "CUSTOMER_FINISHED_MID": lambda: seq(["synth", "0.08", "whitenoise", "lowpass", "5000", "fade", "q", "0", "0.08",
                                          "0.07"], tone(0.55, "sine", "%.1f" % note(88), 0.5)),
    "CUSTOMER_FINISHED_LOW": lambda: seq(["synth", "0.08", "whitenoise", "lowpass", "5000", "fade", "q", "0", "0.08",
                                          "0.07"], tone(0.55, "sine", "%.1f" % note(76), 0.5)),
    "CUSTOMER_FINISHED_HIGH": lambda: seq(["synth", "0.08", "whitenoise", "lowpass", "5000", "fade", "q", "0", "0.08",
                                           "0.07"], arpeggio([84, 88, 91, 96], 0.12, "sine", 0.3)),
    "CONVEYOR": lambda: ["synth", "1.5", "sawtooth", "60-110", "lowpass", "900", "tremolo", "12", "60", "fade", "h",
                         "0.2", "1.5", "0.4"],
    "NEW_CUSTOMER": lambda: seq(tone(0.3, "sine", "%.1f" % note(76), 0.28), tone(0.35, "sine", "%.1f" % note(72), 0.33)),
    "ERROR": lambda: seq(tone(0.1, "square", 150, 0.02, 0.7), rest(0.06), tone(0.12, "square", 140, 0.04, 0.7)),
    "EAT_COOKIE": lambda: seq(*[["synth", "0.07", "whitenoise", "bandpass", str(2000 + 700 * k), "1500", "fade", "q",
                                 "0", "0.07", "0.06"] if k % 2 == 0 else rest(0.06) for k in range(5)]),
    "CUSTOMER_ANGRY": lambda: ["synth", "0.6", "sawtooth", "120-85", "lowpass", "900", "tremolo", "9", "60", "fade",
                               "q", "0.03", "0.6", "0.25"],
    "ASSEMBLYBOT_ACTIVATED": lambda: ["synth", "0.8", "square", "200-1200", "lowpass", "3000", "fade", "q", "0.01",
                                      "0.8", "0.2", "vol", "0.6"],
    "ASSEMBLYBOT_BEEP": lambda: tone(0.18, "sine", 1500, 0.05),
    "ASSEMBLYBOT_BEEP2": lambda: tone(0.18, "sine", 1000, 0.05),
    "ASSEMBLYBOT_BEEP3": lambda: seq(tone(0.12, "square", 2000, 0.02, 0.5), rest(0.08), tone(0.12, "square", 2000, 0.02,
                                                                                             0.5)),
    "CUSTOMER_LOST": lambda: ["synth", "0.8", "sine", "520-240", "synth", "0.8", "sine", "fmod", "6", "fade", "q",
                              "0.05", "0.8", "0.3"],
    "POWERUP": lambda: arpeggio([84, 88, 91, 96], 0.09, "triangle", 0.2),
    "PERFECT": lambda: arpeggio([72, 76, 79, 84, 79, 84], 0.14, "square", 0.5),
    "GOAL": lambda: ["synth", "0.85", "sine", "%.1f" % note(79), "sine", "mix", "%.1f" % note(83), "sine", "mix",
                     "%.1f" % note(86), "fade", "q", "0.005", "0.85", "0.7"],
    # A clean blip: two sine partials far below the Nyquist frequency, so that pitching it up five semitones
    # and down nineteen stays clean.
    "NEW_MACHINE": lambda: ["synth", "0.16", "sine", "880", "sine", "mix", "1760", "fade", "q", "0.002", "0.16", "0.15"],
    "PICKUP": lambda: ["synth", "0.1", "sine", "1200-1800", "fade", "q", "0.003", "0.1", "0.08"],
    "TRANSITION_START": lambda: seq(["synth", "0.25", "pinknoise", "lowpass", "2000", "fade", "h", "0.2", "0.25", "0.05"],
                                    tone(0.15, "sine", 80, 0.14)),
    "ENDLEVEL_FIVE_STAR": lambda: arpeggio([72, 76, 79, 84, 88, 91], 0.16, "triangle", 0.5),
    "ENDLEVEL_FOUR_STAR": lambda: arpeggio([72, 76, 79, 84, 88], 0.18, "triangle", 0.5),
    "ENDLEVEL_THREE_STAR": lambda: arpeggio([72, 76, 79, 84], 0.18, "triangle", 0.4),
    "ENDLEVEL_TWO_STAR": lambda: arpeggio([72, 76, 79], 0.18, "triangle", 0.35),
    "ENDLEVEL_LOSE": lambda: arpeggio([72, 71, 70, 67], 0.2, "sawtooth", 0.35),
    "ENDLEVEL_DOOTS": lambda: tone(0.1, "triangle", 660, 0.08),
}
for _k in range(5):
    RECIPES["ZAPPY%d" % (_k + 1)] = (lambda k: (lambda: zap(k)))(_k)
for _k in range(4):
    RECIPES["ASSEMBLYBOT_FLY_CD%d" % (_k + 1)] = (lambda k: (lambda: fly(k)))(_k)

# Loudness of the set: every effect at one RMS level so that none stands out; fill sounds sit lower so that
# several machines at once do not crowd the mix. No peak goes above -1.5 dBFS (dither leaves room below the tables' -1).
EFFECT_RMS = -16.0
FILL_RMS = -20.0
MAX_PEAK = -1.5


def target_rms(key):
    return FILL_RMS if key.endswith("_FILL") or key == "MILKSHAKE" else EFFECT_RMS


def level_gain(rms, peak, target):
    """The gain in dB that brings a sound to its target RMS without its peak passing MAX_PEAK."""
    return min(target - rms, MAX_PEAK - peak)


def serial_of(name):
    return paint.seed_of(name) & 0x7FFFFFFF


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd[:3]), result.stderr.decode("utf-8", "replace").strip()))
    return result.stderr.decode("utf-8", "replace")


def measure(path):
    """Length in seconds, peak and RMS in dBFS of a WAVE file (sox's stat)."""
    import math
    text = run(["sox", path, "-n", "stat"])
    values = {}
    for line in text.splitlines():
        if ":" in line:
            key, _, value = line.partition(":")
            try:
                values[key.strip()] = float(value.split()[0])
            except ValueError:
                pass
    length = values["Length (seconds)"]
    peak = max(abs(values["Maximum amplitude"]), abs(values["Minimum amplitude"]))
    rms = values["RMS     amplitude"]
    db = lambda v: 20 * math.log10(v) if v > 0 else -200.0
    return length, db(peak), db(rms)


def check(sound, length, peak, rms):
    problems = []
    if not sound.min_len - 0.005 <= length <= sound.max_len + 0.005:
        problems.append("length %.3f s outside %.2f..%.2f" % (length, sound.min_len, sound.max_len))
    if not sound.peak[0] <= peak <= sound.peak[1]:
        problems.append("peak %.1f dBFS outside %g..%g" % (peak, sound.peak[0], sound.peak[1]))
    if not sound.rms[0] <= rms <= sound.rms[1]:
        problems.append("RMS %.1f dBFS outside %g..%g" % (rms, sound.rms[0], sound.rms[1]))
    if problems:
        raise RuntimeError("%s (line %d): %s" % (sound.name, sound.line, "; ".join(problems)))


def encode(wav, sound, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    run(["oggenc", "-Q", "-q", "3", "--serial", str(serial_of(sound.name)), "-o", out, wav])


def render_effect(sound, out):
    key = sound.name[len("SOUND_"):]
    recipe = RECIPES.get(key)
    if recipe is None:
        raise LookupError("no recipe makes %s" % sound.name)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        wav = os.path.join(tmp, "sound.wav")
        run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", raw] + recipe())
        length, peak, rms = measure(raw)
        run(["sox", "-R", raw, "-b", "16", "-e", "signed-integer", wav, "gain",
             "%.2f" % level_gain(rms, peak, target_rms(key))])
        check(sound, *measure(wav))
        encode(wav, sound, out)
