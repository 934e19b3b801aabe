"""Composes and renders the nine music tracks: the menu tune and one tune per story stage.

Each track has its own key, tempo, instruments and chord progression. A small deterministic composer writes
bass, chords, melody and drums bar by bar (the melody follows the chords and repeats its phrases in an
A A' B A form); sox renders each voice as one chain of notes measured in samples, so the voices stay in step,
then mixes them, and oggenc encodes the result with a fixed serial number.
"""

import math
import os
import tempfile

import paint
import sounds

RATE = 44100
LENGTH = 62.0  # seconds of music at least; whole bars are rendered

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


def compose(name):
    tonic, scale, bpm, progression, lead, drums = TRACKS[name]
    rng = paint.Rng(paint.seed_of(name))
    step = int(round(RATE * 60.0 / bpm / 2))  # an eighth note in samples
    bar_steps = 8
    bars = int(math.ceil(LENGTH * RATE / (step * bar_steps) / 4.0)) * 4
    voices = {"bass": [], "chords": [], "lead": [], "drums": []}

    # the melody: a phrase of four bars made once, varied once, then a second phrase; A A' B A
    def phrase(seed_rng):
        notes = []
        for bar in range(4):
            root = progression[bar % len(progression)]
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

    a = phrase(rng)
    b = phrase(paint.Rng(paint.seed_of(name + "b")))
    a2 = [(n if n is None or k % 3 else n + 2, length) for k, (n, length) in enumerate(a)]
    form = (a + a2 + b + a)

    for bar in range(bars):
        root = progression[bar % len(progression)]
        # bass: root and fifth on the beats
        for beat in range(4):
            d = root if beat % 2 == 0 else root + 4
            voices["bass"].append(chain(step * 2, "pluck" if lead != "pluck" else "triangle",
                                        [degree_note(tonic - 24, scale, d)], 0.9, release=0.15))
        # chords: a soft triad on each half bar
        triad = [degree_note(tonic - 12, scale, root + k) for k in (0, 2, 4)]
        for half in range(2):
            voices["chords"].append(chain(step * 4, "triangle" if name != "stage8" else "sine", triad, 0.22,
                                          attack=0.02, release=0.2))
        # drums by eighths
        for s in range(bar_steps):
            if drums == "space":
                voices["drums"].append(noise(step, "pinknoise", 0.15 if s % 4 == 0 else 0.05, ["highpass", "3000"], 0.05))
            elif s % 4 == 0:
                voices["drums"].append(kick(step) if drums != "soft" or s == 0 else
                                       noise(step, "brownnoise", 0.5, ["lowpass", "200"], 0.08))
            elif s % 4 == 2 and drums in ("rock", "swing", "country"):
                voices["drums"].append(noise(step, "whitenoise", 0.45, ["bandpass", "1800", "1200"], 0.09))
            else:
                voices["drums"].append(noise(step, "whitenoise", 0.12 if drums != "soft" else 0.06,
                                             ["highpass", "6000"], 0.03))
    # the lead follows the form over the whole track
    pos = 0
    total = bars * bar_steps
    k = 0
    while pos < total:
        n, length = form[k % len(form)]
        length = min(length, total - pos)
        if n is None:
            voices["lead"].append(silence(step * length))
        else:
            voices["lead"].append(chain(step * length, lead, [degree_note(tonic, scale, n)], 0.55,
                                        release=min(0.25, step * length / float(RATE) * 0.7),
                                        extra=(["lowpass", "3500"] if lead in ("square", "sawtooth") else [])))
        pos += length
        k += 1
    return voices, bars * bar_steps * step


def render_track(sound, out):
    name = sound.name[1:]
    voices, samples = compose(name)
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for voice in ("bass", "chords", "lead", "drums"):
            path = os.path.join(tmp, voice + ".wav")
            sounds.run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path] + join(voices[voice]))
            parts.append(path)
        mix = os.path.join(tmp, "mix.wav")
        weights = {"bass": "0.8", "chords": "0.7", "lead": "1.0", "drums": "0.6"}
        cmd = ["sox", "-R", "-m"]
        for voice, path in zip(("bass", "chords", "lead", "drums"), parts):
            cmd += ["-v", weights[voice], path]
        cmd += [mix, "fade", "q", "0.05", "%ds" % samples, "1.5"]
        sounds.run(cmd)
        length, peak, rms = sounds.measure(mix)
        wav = os.path.join(tmp, "track.wav")
        sounds.run(["sox", "-R", mix, "-b", "16", "-e", "signed-integer", wav, "gain",
                    "%.2f" % sounds.level_gain(rms, peak, -18.0)])
        sounds.check(sound, *sounds.measure(wav))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        sounds.run(["oggenc", "-Q", "-q", "1", "--serial", str(sounds.serial_of(sound.name)), "-o", out, wav])
