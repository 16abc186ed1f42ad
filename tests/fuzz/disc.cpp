// Any file as a disc image, and as commands for the drive and the controller.
#include "mcd/disc.h"
#include "mcd/cd_controller.h"
#include "mcd/cd_drive.h"
#include "mcd/gate_array.h"
#include "mcd/read_ahead.h"
#include "tests/fuzz/target.h"

namespace {

void command_drive(Script& script) {
    // Each register gets a value from 0 to 15.
    for (u32 reg = mcd_reg_cdd_command; reg < mcd_reg_cdd_command_end; ++reg)
        s68k_regs_write8(reg, script.take(1) % 16);
}

void act(Script& script) {
    switch (script.take(1) % 6) {
    case 0: return command_drive(script);
    case 1: return cdd_tick();
    case 2: return mcd_cdc_line_poll();
    case 3: s68k_regs_read16(script.pick<u32>({mcd_reg_cdc_data, mcd_reg_cdc_host})); return;
    case 4:
        // The address goes first, as it selects the controller register that the data byte then
        // reaches.
        s68k_regs_write8(mcd_reg_cdc_address, script.take(1));
        return s68k_regs_write8(mcd_reg_cdc_data + 1, script.take(1));
    default:
        const u32 reg =
            script.pick<u32>({mcd_reg_cdc_mode, mcd_reg_cdc_dma, mcd_reg_cdc_dma + 1, mcd_reg_int_mask});
        return s68k_regs_write8(reg, script.take(1));
    }
}

} // namespace

void fuzz(Rig& rig, const Bytes& input) {
    Script script{input};
    rig.insert(Image::mega_cd());
    // Stands in for the host's decoder and answers 0 to 18 depending on the file's size, so a
    // bitrate of 0 occurs too.
    host_cdda_bitrate = [](std::FILE*, u32 size) { return static_cast<int>(size % 19); };
    mcd_tray_close_hook = [] { return true; };
    rig.folder.with("disc02.mp3", input.substr(0, script.take(1)));
    // The size, which may be 0, has to be set before the buffer is initialised.
    cdbuf_size = static_cast<s32>(script.take(1) % 8);
    cdbuf_init();
    // The input serves twice: whole as the image, and through the script as the commands that
    // follow.
    cdimg_insert(rig.folder.with("disc.iso", input).c_str(), script.take(1) % 2);
    while (!script.ended()) act(script);
    rig.run(1);
}
