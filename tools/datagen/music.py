"""Composes and renders the nine music tracks: the menu tune and one tune per story stage.

Each track has its own key, tempo, instruments and chord progression. A small deterministic composer writes
bass, chords, melody, an arpeggio and drums section by section (the melody follows the chords; the tune and
its answer come back between bridges, breakdowns and a key change, with new bridges on every pass); sox renders
every different bar of a voice (section of the tune) once as a chain of notes measured in samples, so the voices
stay in step, puts each voice together from them, then mixes the voices into stereo
with each voice at its own place between the speakers, and oggenc encodes the result with a fixed serial number.
"""

import math
import os
import tempfile

import paint
import sounds

RATE = 44100
# Seconds of music at least (whole sections are rendered): a level of five minutes hears a track at most twice.
LENGTH = 152.0

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]

# name: (tonic MIDI note, mode, beats per minute, progression in scale degrees, lead instrument, drum style)
TRACKS = {
    "music": (60, MAJOR, 112, [0, 5, 3, 4], "square", "swing"),
    "stage1": (67, MAJOR, 128, [0, 3, 4, 3], "square", "rock"),
    "stage2": (62, MAJOR, 100, [0, 0, 3, 4], "pluck", "country"),
    "stage3": (69, MINOR, 120, [0, 5, 2, 6], "square", "rock"),
    "stage4": (65, MAJOR, 116, [0, 4, 5, 3], "triangle", "soft"),
    "stage5": (64, MINOR, 136, [0, 6, 5, 4], "sawtooth", "rock"),
    "stage6": (70, MAJOR, 104, [0, 3, 0, 4], "pluck", "soft"),
    "stage7": (62, MINOR, 92, [0, 3, 6, 0], "pluck", "soft"),
    "stage8": (66, MINOR, 124, [0, 5, 3, 6], "sine", "space"),
}


def _check_tracks():
    """Every track in its own key and at its own tempo."""
    keys = [(tonic % 12, tuple(mode)) for tonic, mode, _, _, _, _ in TRACKS.values()]
    tempos = [bpm for _, _, bpm, _, _, _ in TRACKS.values()]
    if len(set(keys)) != len(keys) or len(set(tempos)) != len(tempos):
        raise ValueError("two music tracks share a key or a tempo")


_check_tracks()


def freq(n):
    return "%.2f" % (440.0 * 2 ** ((n - 69) / 12.0))


def degree_note(tonic, scale, degree):
    octave, step = divmod(degree, 7)
    return tonic + 12 * octave + scale[step]


def chain(samples, kind, notes, vol, attack=0.005, release=None, extra=()):
    """One note (or a chord: several notes mixed) lasting exactly samples."""
    seconds = samples / float(RATE)
    release = seconds * 0.5 if release is None else min(release, seconds)
    out = ["synth", "%ds" % samples]
    for k, n in enumerate(notes):
        out += [kind] + (["mix"] if k else []) + [freq(n)]
    out += list(extra) + ["fade", "q", "%.4f" % attack, "%.4f" % seconds, "%.4f" % release, "vol", "%.3f" % vol]
    return out


def silence(samples):
    return ["synth", "%ds" % samples, "sine", "0", "vol", "0"]


def noise(samples, kind, vol, band, length):
    """A short noise hit padded with silence to exactly samples (a fade's stop position shortens the audio)."""
    hit = min(int(length * RATE), samples)
    return ["synth", "%ds" % hit, kind] + band + ["fade", "q", "0.001", "%ds" % hit, "%ds" % (hit - 60), "vol",
                                                  "%.3f" % vol, "pad", "0", "%ds" % (samples - hit)]


def kick(samples):
    hit = min(int(0.16 * RATE), samples)
    return ["synth", "%ds" % hit, "sine", "110-40", "fade", "q", "0.001", "%ds" % hit, "%ds" % (hit - 60), "pad", "0",
            "%ds" % (samples - hit)]


def join(chains):
    out = []
    for k, c in enumerate(chains):
        if k:
            out.append(":")
        out.extend(c)
    return out


# The sections of a track, four bars each, in the order they play: (melody, key shift in semitones, drums, arpeggio
# voice, lead octave). Melodies "a" and "a2" are the tune itself; "b", "c" and "d" are new phrases on each pass
# through the list, so a track plays its tune many times but never repeats itself bar for bar.
SECTION_BARS = 4
SECTIONS = [
    ("a", 0, "light", False, 0),
    ("a2", 0, "full", False, 0),
    ("b", 0, "full", True, 0),
    ("a", 0, "full", True, 0),
    ("c", 0, "none", True, -1),
    ("c", 0, "light", True, -1),
    ("b", 0, "full", False, 0),
    ("a", 2, "full", False, 0),
    ("d", 2, "full", True, 0),
    ("a2", 2, "full", True, 0),
    ("d", 0, "light", True, 0),
    ("a", 0, "full", False, 0),
]


def compose(name):
    """The voices of a track and its length in samples: each voice a list of segments in playing order (a bar
    each, the lead a section each), each segment a list of sox note chains."""
    tonic, scale, bpm, progression, lead, drums = TRACKS[name]
    step = int(round(RATE * 60.0 / bpm / 2))  # an eighth note in samples
    bar_steps = 8
    section_samples = step * bar_steps * SECTION_BARS
    sections = int(math.ceil(LENGTH * RATE / float(section_samples)))
    voices = {"bass": [], "chords": [], "lead": [], "drums": [], "arp": []}
    # each melody has its own chords: the tune's own progression, the bridge's turned round, the breakdown's
    # reordered
    harmonies = {"a": progression, "a2": progression, "b": progression[2:] + progression[:2],
                 "c": [progression[0], progression[3], progression[1], progression[2]],
                 "d": progression[1:] + progression[:1]}

    def phrase(seed_rng, prog):
        """Four bars of melody over a progression: chord notes on the beats, steps between them, some rests."""
        notes = []
        for k in range(SECTION_BARS):
            root = prog[k % len(prog)]
            chord = [root, root + 2, root + 4]
            pos = 0
            while pos < bar_steps:
                length = [1, 1, 2, 2, 3, 4][seed_rng.randint(0, 5)]
                length = min(length, bar_steps - pos)
                if seed_rng.uniform() < 0.18 and pos:
                    notes.append((None, length))
                else:
                    d = chord[seed_rng.randint(0, 2)] if pos % 2 == 0 else chord[0] + seed_rng.randint(0, 5)
                    notes.append((d + 7, length))
                pos += length
        return notes

    theme = phrase(paint.Rng(paint.seed_of(name)), harmonies["a"])
    # the answer: the theme with every third note a third higher
    answer = [(n if n is None or k % 3 else n + 2, length) for k, (n, length) in enumerate(theme)]
    fresh = {}

    def melody(key, round_):
        if key == "a":
            return theme
        if key == "a2":
            return answer
        if (key, round_) not in fresh:
            fresh[(key, round_)] = phrase(paint.Rng(paint.seed_of("%s%s%d" % (name, key, round_))), harmonies[key])
        return fresh[(key, round_)]

    def drum_bar(bar, style):
        for s in range(bar_steps):
            if drums == "space":
                loud = style != "none" and s % 4 == 0
                bar["drums"].append(noise(step, "pinknoise", 0.15 if loud else 0.05, ["highpass", "3000"], 0.05))
            elif style == "none":
                bar["drums"].append(noise(step, "whitenoise", 0.05 if s % 2 == 0 else 0.02, ["highpass", "7000"],
                                          0.03))
            elif s % 4 == 0 and (style == "full" or s == 0):
                bar["drums"].append(kick(step) if drums != "soft" or s == 0 else
                                    noise(step, "brownnoise", 0.5, ["lowpass", "200"], 0.08))
            elif s % 4 == 2 and style == "full" and drums in ("rock", "swing", "country"):
                bar["drums"].append(noise(step, "whitenoise", 0.45, ["bandpass", "1800", "1200"], 0.09))
            else:
                bar["drums"].append(noise(step, "whitenoise", 0.12 if drums != "soft" else 0.06,
                                          ["highpass", "6000"], 0.03))

    for index in range(sections):
        key, shift, style, arp, octave = SECTIONS[index % len(SECTIONS)]
        round_ = index // len(SECTIONS)
        home = tonic + shift
        prog = harmonies[key[0]]
        for k in range(SECTION_BARS):
            root = prog[k % len(prog)]
            bar = {voice: [] for voice in ("bass", "chords", "arp", "drums")}
            # bass: root and fifth on the beats; the breakdown holds the root for the bar
            if style == "none":
                bar["bass"].append(chain(step * 8, "pluck" if lead != "pluck" else "triangle",
                                         [degree_note(home - 24, scale, root)], 0.9, release=0.6))
            else:
                for beat in range(4):
                    d = root if beat % 2 == 0 else root + 4
                    bar["bass"].append(chain(step * 2, "pluck" if lead != "pluck" else "triangle",
                                             [degree_note(home - 24, scale, d)], 0.9, release=0.15))
            # chords: a soft triad on each half bar
            triad = [degree_note(home - 12, scale, root + k) for k in (0, 2, 4)]
            for half in range(2):
                bar["chords"].append(chain(step * 4, "triangle" if name != "stage8" else "sine", triad, 0.22,
                                           attack=0.02, release=0.2))
            # the arpeggio: the chord's notes climbing in eighths an octave over the tune
            if arp:
                for s in range(bar_steps):
                    d = root + (0, 2, 4, 7, 4, 2, 4, 7)[s]
                    bar["arp"].append(chain(step, "sine", [degree_note(home + 12, scale, d)], 0.3, release=0.08))
            else:
                bar["arp"].append(silence(step * bar_steps))
            drum_bar(bar, style)
            for voice, notes in bar.items():
                voices[voice].append(notes)
        tune = []
        for n, length in melody(key, round_):
            if n is None:
                tune.append(silence(step * length))
            else:
                tune.append(chain(step * length, lead, [degree_note(home + 12 * octave, scale, n)], 0.55,
                                  release=min(0.25, step * length / float(RATE) * 0.7),
                                  extra=(["lowpass", "3500"] if lead in ("square", "sawtooth") else [])))
        voices["lead"].append(tune)
    return voices, sections * section_samples


# Where each voice sits between the speakers, as (left, right) weights: the bass and drums in the middle, the
# chords to the left, the tune to the right and its arpeggio further left.
PAN = {"bass": (0.8, 0.8), "chords": (0.8, 0.45), "lead": (0.6, 0.95), "drums": (0.6, 0.6), "arp": (0.55, 0.2)}
VOICES = ("bass", "chords", "lead", "drums", "arp")


def render_track(sound, out):
    name = sound.name[1:]
    voices, samples = compose(name)
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        # a voice repeats its bars (the lead its sections) many times: each different one is rendered once, then
        # the voice is put together from them
        rendered = {}
        for voice in VOICES:
            pieces = []
            for segment in voices[voice]:
                key = tuple(word for notes in segment for word in notes + [":"])
                if key not in rendered:
                    rendered[key] = os.path.join(tmp, "piece%d.wav" % len(rendered))
                    sounds.run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", rendered[key]] +
                               join(segment))
                pieces.append(rendered[key])
            path = os.path.join(tmp, voice + ".wav")
            sounds.run(["sox", "-R"] + pieces + [path])
            parts.append(path)
        # the voices side by side as channels, then remixed into two with their places between the speakers
        mix = os.path.join(tmp, "mix.wav")
        left = ",".join("%dv%.2f" % (k + 1, PAN[v][0]) for k, v in enumerate(VOICES))
        right = ",".join("%dv%.2f" % (k + 1, PAN[v][1]) for k, v in enumerate(VOICES))
        sounds.run(["sox", "-R", "-M"] + parts + [mix, "remix", left, right, "fade", "q", "0.05", "%ds" % samples,
                                                  "1.5"])
        length, peak, rms = sounds.measure(mix)
        wav = os.path.join(tmp, "track.wav")
        sounds.run(["sox", "-R", mix, "-b", "16", "-e", "signed-integer", wav, "gain",
                    "%.2f" % sounds.level_gain(rms, peak, -18.0)])
        sounds.check(sound, *sounds.measure(wav))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        sounds.run(["oggenc", "-Q", "-q", "1", "--serial", str(sounds.serial_of(sound.name)), "-o", out, wav])
