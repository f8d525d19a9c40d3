# A short clip of real video and audio, made when the project is built. clip.h states the same figures.
find_program(FFMPEG_PROGRAM ffmpeg REQUIRED)

set(clip_folder ${CMAKE_CURRENT_BINARY_DIR}/clip)
file(MAKE_DIRECTORY ${clip_folder})

function(add_clip_file name)
    add_custom_command(
        OUTPUT ${clip_folder}/${name}
        COMMAND ${FFMPEG_PROGRAM} -nostdin -loglevel error -y -f lavfi ${ARGN} -t 2 ${clip_folder}/${name}
        VERBATIM)
    target_sources(simulator PRIVATE ${clip_folder}/${name})
endfunction()

# As a camera sends it: one slice a picture, no reordering, parameter sets before every key frame.
set(pictures -i testsrc2=size=320x240:rate=25 -pix_fmt yuv420p -threads 1)
set(structure keyint=25:scenecut=0:bframes=0:repeat-headers=1)
add_clip_file(clip.h264 ${pictures} -c:v libx264 -x264-params ${structure} -f h264)
add_clip_file(clip.h265 ${pictures} -c:v libx265
              -x265-params ${structure}:open-gop=0:pools=none:log-level=error -f hevc)
add_clip_file(clip.alaw -i sine=frequency=440:beep_factor=2:sample_rate=8000 -c:a pcm_alaw -f alaw)

set_property(SOURCE clip.cpp PROPERTY COMPILE_DEFINITIONS CLIP_FOLDER="${clip_folder}")
