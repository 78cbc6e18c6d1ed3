// The advanced view: every setting, in a section per kind and one for all files.
import { sectionOpen } from "../../app/panel-rules";
import {
  allFilesCaption,
  audioCaption,
  imageCaption,
  videoCaption,
} from "../../app/section-captions";
import type { HardwareEncoders } from "../../conversion/encoders";
import type { Kind } from "../../conversion/formats";
import type { ConversionSettings } from "../../conversion/settings";
import { t } from "../../i18n/translate";
import { AdvancedSection } from "./advanced-section";
import { AllFilesSection } from "./all-files-section";
import { AudioSection } from "./audio-section";
import { ImageSection } from "./image-section";
import type { ChangeSettings } from "./change-settings";
import { VideoSection } from "./video-section";

export function AdvancedView(props: {
  settings: ConversionSettings;
  kinds: ReadonlySet<Kind>;
  encoders: HardwareEncoders;
  onChange: ChangeSettings;
}) {
  const { settings, kinds, encoders, onChange } = props;
  return (
    <div class="advanced-view">
      <AdvancedSection
        title={t("Videos")}
        caption={videoCaption(settings.video)}
        openByRule={sectionOpen("video", kinds)}
      >
        <VideoSection settings={settings} encoders={encoders} onChange={onChange} />
      </AdvancedSection>
      <AdvancedSection
        title={t("Audio files")}
        caption={audioCaption(settings.audio)}
        openByRule={sectionOpen("audio", kinds)}
      >
        <AudioSection audio={settings.audio} onChange={onChange} />
      </AdvancedSection>
      <AdvancedSection
        title={t("Images")}
        caption={imageCaption(settings.image)}
        openByRule={sectionOpen("image", kinds)}
      >
        <ImageSection image={settings.image} onChange={onChange} />
      </AdvancedSection>
      <AdvancedSection
        title={t("All files")}
        caption={allFilesCaption(settings)}
        openByRule={sectionOpen("all", kinds)}
      >
        <AllFilesSection settings={settings} onChange={onChange} />
      </AdvancedSection>
    </div>
  );
}
